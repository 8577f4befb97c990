#include "platform/map/render/paint_style.h"

#include <QFontMetricsF>
#include <QPainterPath>

#include <numbers>

namespace kivo::gis {
namespace {

constexpr int firstDashedPattern = 3;
/// Dash and gap lengths in points, from that pattern on.
constexpr quint8 dashes[][8] = {
    {1, 1},
    {2, 1},
    {3, 1},
    {6, 1},
    {12, 2},
    {24, 4},
    {4, 3},
    {1, 4},
    {4, 6},
    {6, 4},
    {12, 12},
    {8, 2, 1, 2},
    {12, 1, 1, 1},
    {12, 1, 3, 1},
    {24, 6, 4, 6},
    {24, 3, 3, 3, 3, 3},
    {24, 3, 3, 3, 3, 3, 3, 3},
    {6, 3, 1, 3, 1, 3},
    {12, 2, 1, 2, 1, 2},
    {12, 2, 1, 2, 1, 2, 1, 2},
    {4, 1, 1, 1},
    {4, 1, 1, 1, 1, 1},
    {4, 1, 1, 1, 2, 1, 1, 1},
};

/// Texts are laid out at this size and scaled, since a QFont's pixel size is whole.
constexpr int layoutSize = 48;

QColor colorOf(int color) {
    return QColor::fromRgb(QRgb(color));
}

/// A regular polygon or, with `innerShare` below 1, a star, with its first corner at `startDegrees` from north.
QPolygonF corners(int count, double radius, double startDegrees, double innerShare = 1) {
    QPolygonF polygon;
    for (int i = 0; i < count; ++i) {
        const double angle = (startDegrees / 180 + 2.0 * i / count) * std::numbers::pi;
        polygon << QPointF(std::sin(angle), -std::cos(angle)) * radius * (i % 2 ? innerShare : 1);
    }
    return polygon;
}

} // namespace

QPen toQPen(const Pen& pen, double point) {
    if (pen.pattern <= 1 || pen.width <= 0)
        return Qt::NoPen;
    QPen result(colorOf(pen.color), pen.points() * point, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    if (const size_t index = size_t(pen.pattern - firstDashedPattern); index < std::size(dashes)) {
        QVector<qreal> lengths;
        for (const quint8 length : dashes[index]) {
            if (length > 0)
                lengths << length / std::min(pen.points(), 1.5);
        }
        result.setCapStyle(Qt::FlatCap);
        result.setDashPattern(lengths);
    }
    return result;
}

QBrush toQBrush(const Brush& brush) {
    constexpr Qt::BrushStyle patterns[] = {Qt::NoBrush,      Qt::NoBrush,      Qt::SolidPattern,
                                           Qt::HorPattern,   Qt::VerPattern,   Qt::BDiagPattern,
                                           Qt::FDiagPattern, Qt::CrossPattern, Qt::DiagCrossPattern};
    const size_t index = size_t(brush.pattern);
    return {colorOf(brush.color), index < std::size(patterns) ? patterns[index] : Qt::Dense6Pattern};
}

void drawSymbol(QPainter& painter, QPointF position, const Symbol& symbol, double point) {
    constexpr int blank = 31, firstFilled = 32, firstOutlined = 38, afterOutlined = 44, plus = 49, cross = 50;
    enum Figure { Square, Diamond, Circle, Star, Triangle, InvertedTriangle, FigureCount };
    if (symbol.shape == blank)
        return;
    const double radius = symbol.size * point / 2;
    const bool outlined = symbol.shape >= firstOutlined && symbol.shape < afterOutlined;
    painter.setPen(QPen(colorOf(symbol.color), point));
    painter.setBrush(outlined ? QBrush() : QBrush(colorOf(symbol.color)));
    if (symbol.shape == plus || symbol.shape == cross) {
        const QPolygonF ends = corners(4, radius, symbol.shape == plus ? 0 : 45).translated(position);
        painter.drawLines(QVector<QPointF>{ends[0], ends[2], ends[1], ends[3]});
        return;
    }
    const bool known = symbol.shape >= firstFilled && symbol.shape < afterOutlined;
    const int figure = known ? (symbol.shape - firstFilled) % FigureCount : Circle;
    if (figure == Circle)
        painter.drawEllipse(position, radius, radius);
    else if (figure == Star)
        painter.drawPolygon(corners(10, radius, 0, 0.4).translated(position));
    else if (figure < Circle)
        painter.drawPolygon(corners(4, radius * 1.2, figure == Square ? 45 : 0).translated(position));
    else
        painter.drawPolygon(corners(3, radius * 1.2, figure == Triangle ? 0 : 180).translated(position));
}

TextBlock::TextBlock(const QString& text, const Font& font, double pixelSize)
    : text_(text), style_(font), factor_(pixelSize / layoutSize) {
    // "Arial Cyr" is Windows' name for the Cyrillic letters of Arial.
    font_.setFamily(font.name.endsWith(" Cyr", Qt::CaseInsensitive) ? font.name.chopped(4) : font.name);
    font_.setPixelSize(layoutSize);
    font_.setHintingPreference(QFont::PreferNoHinting);
    font_.setBold(font.style & Font::Bold);
    font_.setItalic(font.style & Font::Italic);
    font_.setUnderline(font.style & Font::Underline);
    natural_ = QFontMetricsF(font_).size(0, text);
}

void TextBlock::draw(QPainter& painter, QPointF pivot, QPointF corner, double degrees) const {
    painter.save();
    painter.translate(pivot);
    painter.rotate(-degrees);
    painter.translate(corner);
    painter.scale(factor_, factor_);
    const QRectF box({}, natural_);
    if (style_.background >= 0 && (style_.style & Font::Halo)) {
        QPainterPath outline;
        outline.addText(0, QFontMetricsF(font_).ascent(), font_, text_.section('\n', 0, 0));
        painter.strokePath(
            outline, QPen(colorOf(style_.background), layoutSize / 5.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    } else if (style_.background >= 0) {
        painter.fillRect(box, colorOf(style_.background));
    }
    painter.setFont(font_);
    painter.setPen(colorOf(style_.color));
    painter.drawText(box, Qt::TextDontClip, text_);
    painter.restore();
}

} // namespace kivo::gis
