#include "platform/map/render/labeller.h"

#include "platform/map/model/operations.h"
#include "platform/map/render/paint_style.h"

namespace kivo::gis {
namespace {

/// Taken places are filed by horizontal bands of the picture, so a label is compared only with its neighbours.
int bandOf(double y) {
    return int(std::clamp(y, -1e6, 1e6) / 32);
}

QPointF anchorOf(const Shape& shape) {
    if (!shape.anchor)
        shape.anchor = labelPoint(shape.geometry);
    return *shape.anchor;
}

/// The box on the given side of the anchor.
QRectF boxBeside(QPointF anchor, QPoint side, QSizeF size, double offset) {
    QRectF box({}, size);
    box.moveCenter(anchor + QPointF(side.x() * (size.width() / 2 + offset), -side.y() * (size.height() / 2 + offset)));
    return box;
}

double fontSize(const Labels& labels, const Viewport& viewport) {
    return (labels.font.size > 0 ? labels.font.size : Font().size) * viewport.dpi / 72;
}

} // namespace

void Labeller::draw(const Layer& layer) {
    const Labels& labels = layer.labels;
    const std::vector<Shape>& shapes = layer.shapes(viewport_.coordSys);
    const Reprojection toMap(labels.custom.empty() ? CoordSys() : layer.table()->coordSys(), viewport_.coordSys);
    const Box extent = viewport_.extent();
    // Where labels may be left out, a polygon narrower than a few letters is not worth laying one out for.
    const double narrowest = labels.overlap ? 0 : 3 * fontSize(labels, viewport_) / viewport_.pixelsPerUnit().x();
    for (size_t i = 0; i < shapes.size(); ++i) {
        const Shape& shape = shapes[i];
        const Row& row = layer.table()->rows()[i];
        const Box& bounds = shape.geometry.bounds();
        if (!bounds.intersects(extent) || (shape.pieces.front().dimension == 2 && bounds.width() < narrowest))
            continue;
        if (const auto custom = labels.custom.find(row.id); custom != labels.custom.end()) {
            const CustomLabel& label = custom->second;
            const QString text = label.text.value_or(layer.labelText(row));
            if (const auto at = label.position ? toMap(*label.position) : std::nullopt)
                drawPlaced(labels, label, viewport_.toPixel(anchorOf(shape)), viewport_.toPixel(*at), text);
            else
                drawAutomatic(labels, shape, text, label.angle);
        } else if (labels.visible) {
            drawAutomatic(labels, shape, layer.labelText(row), 0);
        }
    }
}

void Labeller::drawAutomatic(const Labels& labels, const Shape& shape, const QString& text, double angle) {
    if (text.isEmpty())
        return;
    const TextBlock block(text, labels.font, fontSize(labels, viewport_));
    const QPointF anchor = viewport_.toPixel(anchorOf(shape));
    const double offset = labels.offset * viewport_.dpi / 72;
    const int dimension = shape.pieces.front().dimension;
    constexpr QPoint usual[] = {{1, 1}, {0, 1}, {0, 0}};
    const QPoint preferred = labels.position.value_or(usual[dimension]);
    std::vector<QPoint> sides{preferred};
    if (dimension < 2 || labels.overlap) // beside its middle, a polygon's label may seem to be a neighbour's
        sides.insert(sides.end(), {{1, 1}, {1, -1}, {-1, 1}, {-1, -1}, {0, 1}, {0, -1}, {1, 0}, {-1, 0}});
    const auto free =
        std::ranges::find_if(sides, [&](QPoint side) { return isFree(boxBeside(anchor, side, block.size(), offset)); });
    if (free == sides.end()) {
        if (!labels.overlap)
            return;
        // A label that must be shown steps aside on a leader before it covers another.
        for (const double lines : {-2, 2, -3, 3, -4, 4}) {
            const QPointF at = anchor + QPointF(0, lines * block.size().height());
            if (isFree(boxBeside(at, {0, 0}, block.size(), 0)))
                return drawPlaced(labels, {.angle = angle, .leader = true}, anchor, at, text);
        }
    }
    const QRectF box = boxBeside(anchor, free == sides.end() ? preferred : *free, block.size(), offset);
    block.draw(painter_, anchor, box.topLeft() - anchor, angle);
    occupy(box);
}

void Labeller::drawPlaced(const Labels& labels, const CustomLabel& label, QPointF from, QPointF at,
                          const QString& text) {
    const TextBlock block(text, labels.font, fontSize(labels, viewport_));
    const QRectF box = boxBeside(at, {0, 0}, block.size(), 0);
    if (label.leader && !box.contains(from)) {
        painter_.setPen(toQPen({15, 2, labels.font.color}, viewport_.dpi / 72));
        painter_.drawLine(
            from, {std::clamp(from.x(), box.left(), box.right()), std::clamp(from.y(), box.top(), box.bottom())});
    }
    block.draw(painter_, at, box.topLeft() - at, label.angle);
    occupy(box);
}

bool Labeller::isFree(const QRectF& box) const {
    for (int band = bandOf(box.top()); band <= bandOf(box.bottom()); ++band) {
        const auto taken = takenByBand_.find(band);
        if (taken != takenByBand_.end() &&
            std::ranges::any_of(*taken, [&](const QRectF& other) { return other.intersects(box); }))
            return false;
    }
    return true;
}

void Labeller::occupy(const QRectF& box) {
    for (int band = bandOf(box.top()); band <= bandOf(box.bottom()); ++band)
        takenByBand_[band].push_back(box);
}

} // namespace kivo::gis
