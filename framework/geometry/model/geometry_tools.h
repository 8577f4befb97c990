#pragma once

#include "framework/geometry/model/geometry.h"

namespace kivo {

/// Drops repeated vertices and the tips of spikes. Extents are left as they are.
void gxGeometryRemoveDuplicatePoints(TgxGeometry& geometry);

/// Keeps only the objects whose vertices make them of `type`; a collection keeps all, with their types renewed.
void gxGeometryMakeValid(TgxGeometry& geometry, TgxGeometryType type, bool removeDuplicates);

/// Coordinates larger than this, in any unit of any coordinate system, lie on no map.
constexpr double largestCoordinate = 1e9;

/// Why the geometry cannot be stored: a vertex with a coordinate that is no number or lies beyond
/// `largestCoordinate`, named by its place. Empty when every vertex can be.
QString coordinateFault(const TgxCustomGeometry& geometry);
/// Raises EgxCommonException with that reason; every store of geometry asks it, so that none takes what another
/// refuses.
void checkCoordinates(const TgxCustomGeometry& geometry);

} // namespace kivo
