#pragma once

#include "framework/geometry/coordsys/coord_sys.h"
#include "platform/map/model/geometry.h"

#include <QSizeF>

namespace kivo::gis {

/// The piece of a map that a picture shows, north up. A map in degrees is true to scale at its centre.
struct Viewport {
    CoordSys coordSys;
    QPointF center;
    /// The denominator: 1000 puts ten metres of ground on a centimetre of the picture.
    double scale = 1000;
    QSizeF size; ///< pixels
    /// Windows and drawings count 72 pixels an inch, so that a pixel is a typographic point.
    double dpi = 72;

    double metresPerPixel() const { return scale * 0.0254 / dpi; }
    /// The ground that the picture's width covers.
    double widthInMetres() const { return metresPerPixel() * size.width(); }
    void setWidthInMetres(double metres);

    Box extent() const;
    /// Centres on the box, at the largest scale that shows all of it with `margin` (a share of it) to spare. The box
    /// of one point keeps the scale.
    void fit(const Box& box, double margin = 0);

    /// Pixels for a unit of x and of y; the latter is negative, since pixels count downwards.
    QPointF pixelsPerUnit() const;
    QPointF toPixel(QPointF position) const;
    QPointF toMap(QPointF pixel) const;
};

} // namespace kivo::gis
