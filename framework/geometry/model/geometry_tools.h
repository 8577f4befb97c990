#pragma once

#include "framework/geometry/model/geometry.h"

namespace kivo {

/// Drops repeated vertices and the tips of spikes. Extents are left as they are.
void gxGeometryRemoveDuplicatePoints(TgxGeometry& geometry);

/// Keeps only the objects whose vertices make them of `type`; a collection keeps all, with their types renewed.
void gxGeometryMakeValid(TgxGeometry& geometry, TgxGeometryType type, bool removeDuplicates);

} // namespace kivo
