#pragma once

#include "framework/geometry/model/geometry.h"

#include <cstddef>

namespace kivo::conversion {

/// Marks the rings from `first` on as outer rings or holes by how many of the others hold them, and puts each hole
/// right after its outer ring.
void arrangeRings(TgxGeometry& geometry, size_t first);

} // namespace kivo::conversion
