#pragma once

#include "framework/geometry/model/geometry.h"

class OGRGeometry;

namespace kivo {

/// The geometry as MapInfo wants it: the easting, our Y, first. Null when it has no vertices.
std::unique_ptr<OGRGeometry> toOgrGeometry(const TgxGeometry& geometry);

/// One object for each ring, line and point, with x and y as they stand. A collection gives nested geometries of its
/// regions, its lines and its points, in this order.
TgxGeometry fromOgrGeometry(const OGRGeometry& source);

} // namespace kivo
