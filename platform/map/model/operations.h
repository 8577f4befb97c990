#pragma once

#include "framework/geometry/coordsys/coord_sys.h"
#include "platform/map/model/geometry.h"

/// Planar overlay and predicates, by GEOS. A polygon that crosses itself is repaired first, as real map data needs;
/// what still cannot be computed throws.
namespace kivo::gis {

Geometry combine(const Geometry& a, const Geometry& b);
Geometry unionOf(const std::vector<Geometry>& objects);
/// What is left of `a` outside `cutter`.
Geometry erase(const Geometry& a, const Geometry& cutter);
Geometry overlap(const Geometry& a, const Geometry& b);
/// `segments` is the number of sides that stand for a quarter of a circle.
Geometry buffer(const Geometry& object, double distance, int segments);
/// Every line of three or more vertices closed into a polygon; polygons stay as they are.
Geometry convertToRegion(const Geometry& object);

bool intersects(const Geometry& a, const Geometry& b);
/// No point of `inner` lies outside `outer`.
bool containsEntire(const Geometry& outer, const Geometry& inner);

/// Where a label belongs: inside the largest polygon, or halfway along the longest line.
QPointF labelPoint(const Geometry& object);

/// No geometry when a vertex lies outside the domain of either system.
Geometry reprojected(const Geometry& object, const Reprojection& reprojection);

} // namespace kivo::gis
