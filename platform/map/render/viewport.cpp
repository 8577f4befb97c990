#include "platform/map/render/viewport.h"

#include <QtMath>

namespace kivo::gis {

void Viewport::setWidthInMetres(double metres) {
    if (metres > 0 && size.width() > 0)
        scale *= metres / widthInMetres();
}

Box Viewport::extent() const {
    return Box::between(toMap({0, 0}), toMap({size.width(), size.height()}));
}

void Viewport::fit(const Box& box, double margin) {
    if (box.isEmpty())
        return;
    center = box.center();
    const Box shown = extent();
    if (!size.isEmpty() && (box.width() > 0 || box.height() > 0))
        scale *= std::max(box.width() / shown.width(), box.height() / shown.height()) * (1 + margin);
}

QPointF Viewport::pixelsPerUnit() const {
    const double pixels = coordSys.metresPerUnit() / metresPerPixel();
    const double parallel = coordSys.isGeographic() ? std::max(std::cos(qDegreesToRadians(center.y())), 0.01) : 1;
    return {pixels * parallel, -pixels};
}

QPointF Viewport::toPixel(QPointF position) const {
    const QPointF factor = pixelsPerUnit(), offset = position - center;
    return {size.width() / 2 + offset.x() * factor.x(), size.height() / 2 + offset.y() * factor.y()};
}

QPointF Viewport::toMap(QPointF pixel) const {
    const QPointF factor = pixelsPerUnit();
    return center + QPointF((pixel.x() - size.width() / 2) / factor.x(), (pixel.y() - size.height() / 2) / factor.y());
}

} // namespace kivo::gis
