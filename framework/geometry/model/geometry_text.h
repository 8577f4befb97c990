#pragma once

#include "framework/geometry/model/geometry.h"

/// A geometry as text. With `revert` every vertex is written Y first.
namespace kivo {

/// "(x y,x y)" with 16 decimals.
QString GetWKTCoords(const TgxCustomGeometry& object, bool revert);
/// The word for the object's type; these are not the keywords of WKT.
QString GetWKTName(const TgxCustomGeometry& object);
/// Empty for a geometry without objects. A collection lists its members from the last to the first.
QString GetWKT(const TgxGeometry& geometry, bool revert = false);

/// "x y x y" with 10 decimals: the geometry's own vertices, not its objects'.
QString GetGMLCoords(const TgxGeometry& geometry);

/// A collection of one feature. Only points and multipoints are given a geometry, always Y first.
QString gxGeometryToGeoJSON(const TgxGeometry& geometry);

} // namespace kivo
