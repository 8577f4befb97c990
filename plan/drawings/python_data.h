#pragma once

#include "plan/drawings/layers.h"

/// A drawing's objects as Python lists, one object a line.
namespace kivo {

/// Of (x1, y1, x2, y2, style); style 1 is a new boundary part, 2 an existing one, 3 a side of an underground contour.
QString pythonList(const std::vector<DrawnLine>& lines);
/// Of (identifier, number, x, y).
QString pythonList(const std::vector<DrawnPoint>& points);
/// A ring's points as [(x, y), ...].
QString pythonRing(const EntitySpatial& ring);

} // namespace kivo
