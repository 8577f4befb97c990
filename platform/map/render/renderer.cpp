#include "platform/map/render/renderer.h"

#include "framework/core/errors.h"
#include "platform/map/render/labeller.h"
#include "platform/map/render/paint_style.h"

#include <QPainterPath>

namespace kivo::gis {
namespace {

enum Pass { Fills = 1, Strokes = 2, Everything = Fills | Strokes };

/// Draws objects within a viewport, and gives the painter back as it found it.
class ShapePainter {
public:
    ShapePainter(QPainter& painter, const Viewport& viewport)
        : painter_(painter), point_(viewport.dpi / 72), factor_(viewport.pixelsPerUnit()), origin_(viewport.toMap({})) {
        const QPointF reach = QPointF(24, 24) * point_; // of a symbol whose point is just outside
        const QPointF corner(viewport.size.width(), viewport.size.height());
        extent_ = Box::between(viewport.toMap(-reach), viewport.toMap(corner + reach));
        painter_.save();
        painter_.setClipRect(QRectF({}, viewport.size), Qt::IntersectClip);
        painter_.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing);
    }
    ~ShapePainter() { painter_.restore(); }
    Q_DISABLE_COPY(ShapePainter)

    void drawLayer(const Layer& layer, const std::vector<Shape>& shapes, Pass pass) {
        const std::vector<Row>& rows = layer.table()->rows();
        for (size_t i = 0; i < shapes.size(); ++i) {
            if (shows(shapes[i]))
                draw(shapes[i], rows[i].style.overriddenBy(layer.globalStyle), pass);
        }
    }

    bool shows(const Shape& shape) const { return shape.geometry.bounds().intersects(extent_); }

    void draw(const Shape& shape, const Style& style, Pass pass) {
        if (shape.geometry.kind() == Geometry::Kind::Text) {
            if (pass & Strokes)
                drawText(shape.geometry, style.font.value_or(Font()));
            return;
        }
        for (const Piece& piece : shape.pieces) {
            if (piece.dimension == 2 && (pass & Fills) && style.brush)
                fill(piece, *style.brush);
            if (piece.dimension > 0 && (pass & Strokes))
                stroke(piece, style.pen.value_or(Pen()));
            else if (pass & Strokes)
                drawSymbol(painter_, toPixel(piece.rings[0][0]), style.symbol.value_or(Symbol()), point_);
        }
    }

private:
    QPointF toPixel(QPointF p) const {
        return {(p.x() - origin_.x()) * factor_.x(), (p.y() - origin_.y()) * factor_.y()};
    }

    const QPolygonF& toPixels(const QPolygonF& ring) {
        pixels_.resize(ring.size());
        std::ranges::transform(ring, pixels_.begin(), [this](QPointF vertex) { return toPixel(vertex); });
        return pixels_;
    }

    void fill(const Piece& polygon, const Brush& brush) {
        if (brush.pattern <= 1)
            return;
        if (brush.pattern > 2 && brush.background >= 0)
            fill(polygon, {2, brush.background});
        QPainterPath path;
        for (const QPolygonF& ring : polygon.rings)
            path.addPolygon(toPixels(ring));
        // Smoothed edges would leave seams between neighbours, and cost three times as much.
        painter_.setRenderHint(QPainter::Antialiasing, false);
        painter_.fillPath(path, toQBrush(brush));
        painter_.setRenderHint(QPainter::Antialiasing);
    }

    void stroke(const Piece& piece, const Pen& pen) {
        if (pen != lastPen_)
            lastQPen_ = toQPen(lastPen_.emplace(pen), point_);
        painter_.setPen(lastQPen_);
        for (const QPolygonF& ring : piece.rings)
            painter_.drawPolyline(toPixels(ring));
    }

    void drawText(const Geometry& object, const Font& font) {
        TextBlock block(object.text(), font, font.size * point_);
        if (font.size <= 0)
            block.setHeight(object.bounds().height() * -factor_.y());
        const QPointF corner = toPixel({object.bounds().minX, object.bounds().minY});
        block.draw(painter_, corner, {0, -block.size().height()}, object.textAngle());
    }

    QPainter& painter_;
    const double point_;
    const QPointF factor_, origin_;
    Box extent_;
    QPolygonF pixels_;
    std::optional<Pen> lastPen_;
    QPen lastQPen_;
};

} // namespace

void drawMap(QPainter& painter, const Map& map, const Viewport& viewport) {
    ShapePainter shapes(painter, viewport);
    for (const Pass pass : map.linesAboveFills ? std::vector{Fills, Strokes} : std::vector{Everything}) {
        for (auto layer = map.layers.rbegin(); layer != map.layers.rend(); ++layer) {
            if ((*layer)->visible)
                shapes.drawLayer(**layer, (*layer)->shapes(viewport.coordSys), pass);
        }
    }
    Labeller labeller(painter, viewport, map);
    for (const auto& layer : map.layers) {
        if (layer->visible && (layer->labels.visible || !layer->labels.custom.empty()))
            labeller.draw(*layer);
    }
}

void drawSelection(QPainter& painter, const Map& map, const Selection& selection, const Viewport& viewport) {
    constexpr int orange = 0xe8590c;
    const Style marked{Pen{2, 2, orange}, Brush{5, orange}, Symbol{34, orange, 7}, Font{.size = 0, .color = orange}};
    const auto layer = std::ranges::find_if(
        map.layers, [&](const auto& candidate) { return candidate->visible && candidate->table() == selection.table; });
    if (layer == map.layers.end())
        return;
    ShapePainter painterOfShapes(painter, viewport);
    const std::vector<Shape>& shapes = (*layer)->shapes(viewport.coordSys);
    for (const RowId id : selection.rows) {
        if (const auto index = selection.table->findRow(id); index && painterOfShapes.shows(shapes[*index]))
            painterOfShapes.draw(shapes[*index], marked, Everything);
    }
}

void drawObject(QPainter& painter, const Geometry& object, const Style& style, const Viewport& viewport) {
    ShapePainter(painter, viewport).draw({object, object.pieces(), {}}, style, Everything);
}

QImage renderMap(const Map& map, const Viewport& viewport) {
    QImage image(viewport.size.toSize(), QImage::Format_RGB32);
    if (image.isNull())
        throw EgxException("Недопустимый размер изображения карты.");
    image.setDotsPerMeterX(qRound(viewport.dpi / 0.0254));
    image.setDotsPerMeterY(image.dotsPerMeterX());
    image.fill(Qt::white);
    QPainter painter(&image);
    drawMap(painter, map, viewport);
    painter.end();
    return image;
}

} // namespace kivo::gis
