#include "platform/map/model/style.h"

#include "framework/core/errors.h"
#include "framework/core/numbers.h"
#include "framework/core/text.h"

#include <QRegularExpression>

namespace kivo::gis {
namespace {

QString hex(int color) {
    return QString("#%1").arg(color & 0xffffff, 6, 16, QChar('0'));
}

/// The parameters of one tool, such as PEN(...), of an OGR style string.
class OgrTool {
public:
    OgrTool(const QString& style, const char* name) {
        if (const int start = style.indexOf(name); start >= 0)
            text_ = style.mid(start).section(");", 0, 0);
    }

    explicit operator bool() const { return !text_.isEmpty(); }

    /// The number after `prefix`.
    double number(const QString& prefix, double fallback) const {
        const auto match = QRegularExpression("[(,\"]" + prefix + R"((\d+\.?\d*))").match(text_);
        return match.hasMatch() ? match.captured(1).toDouble() : fallback;
    }

    int color(const QString& key, int fallback) const {
        const auto match = QRegularExpression("[(,]" + key + ":#([0-9a-fA-F]{6})").match(text_);
        return match.hasMatch() ? match.captured(1).toInt(nullptr, 16) : fallback;
    }

    bool hasWidthInPoints() const { return text_.contains(QRegularExpression(R"([(,]w:[\d.]+pt)")); }

private:
    QString text_;
};

} // namespace

Style Style::fromMapInfo(const QString& text) {
    static const QRegularExpression clause(R"re(\G\s*(Pen|Brush|Symbol|Font)\s*\(((?:"[^"]*"|[^")])*)\)\s*)re",
                                           QRegularExpression::CaseInsensitiveOption);
    const EgxException unreadable("Не удалось разобрать стиль MapInfo: " + text);
    Style style;
    for (int position = 0; position < text.size();) {
        const auto match = clause.match(text, position);
        if (!match.hasMatch())
            throw unreadable;
        position = match.capturedEnd();
        const QStringList items = StrToList(match.captured(2), ",", true, true);
        const auto item = [&](int index, std::optional<int> fallback = {}) {
            const auto value = index < items.size() ? TryStrToInt(items[index]) : fallback;
            return value ? *value : throw unreadable;
        };
        const QString name = match.captured(1);
        if (EqualText(name, "Pen"))
            style.pen = Pen{item(0), item(1), item(2)};
        else if (EqualText(name, "Brush"))
            style.brush = Brush{item(0), item(1), item(2, -1)};
        else if (EqualText(name, "Symbol"))
            style.symbol = Symbol{item(0), item(1), item(2)};
        else
            style.font = Font{items.value(0).remove('"'), item(1), StrToFloat(items.value(2)), item(3), item(4, -1)};
    }
    return style;
}

QString Style::toMapInfo() const {
    QStringList clauses;
    if (pen)
        clauses << Format("Pen (%d, %d, %d)", pen->width, pen->pattern, pen->color);
    if (brush)
        clauses << Format("Brush (%d, %d, %d)", brush->pattern, brush->color, brush->background);
    if (symbol)
        clauses << Format("Symbol (%d, %d, %d)", symbol->shape, symbol->color, symbol->size);
    if (font) {
        clauses << Format("Font (\"%s\", %d, %s, %d, %d)", QString(font->name).remove('"'), font->style,
                          FloatToStr(font->size), font->color, font->background);
    }
    return clauses.join(' ');
}

Style Style::fromOgr(const QString& text) {
    Style style;
    if (const OgrTool tool{text, "PEN("}) {
        const double width = tool.number("w:", 1);
        style.pen = Pen{tool.hasWidthInPoints() ? 10 + qRound(width * 10) : qRound(width),
                        int(tool.number("mapinfo-pen-", 2)), tool.color("c", 0)};
    }
    if (const OgrTool tool{text, "BRUSH("})
        style.brush = Brush{int(tool.number("mapinfo-brush-", 2)), tool.color("fc", 0xffffff), tool.color("bc", -1)};
    if (const OgrTool tool{text, "SYMBOL("})
        style.symbol = Symbol{int(tool.number("mapinfo-sym-", 34)), tool.color("c", 0), qRound(tool.number("s:", 4))};
    return style;
}

QString Style::toOgr() const {
    QStringList tools;
    if (brush) {
        tools << Format("BRUSH(fc:%s%s,id:\"mapinfo-brush-%d\")", hex(brush->color),
                        brush->background < 0 ? QString() : ",bc:" + hex(brush->background), brush->pattern);
    }
    if (pen) {
        tools << Format("PEN(w:%s%s,c:%s,id:\"mapinfo-pen-%d\")", FloatToStr(pen->points()),
                        pen->width > 10 ? "pt" : "px", hex(pen->color), pen->pattern);
    }
    if (symbol)
        tools << Format("SYMBOL(c:%s,s:%dpt,id:\"mapinfo-sym-%d\")", hex(symbol->color), symbol->size, symbol->shape);
    return tools.join(';');
}

Style Style::overriddenBy(const Style& other) const {
    return {other.pen ? other.pen : pen, other.brush ? other.brush : brush, other.symbol ? other.symbol : symbol,
            other.font ? other.font : font};
}

} // namespace kivo::gis
