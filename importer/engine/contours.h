#pragma once

#include "framework/geometry/model/geometry_bounds.h"

#include <vector>

namespace kivo::extract {

/// In the axes of the tables: x is the easting.
struct TPointSimple {
    double x = 0;
    double y = 0;

    bool operator==(const TPointSimple&) const = default;
};

/// A ring or a line.
using TGrCont = std::vector<TPointSimple>;
/// All contours of one object.
using TGrParcel = std::vector<TGrCont>;

TgxGeometryBounds GetRect(const TGrCont& contour);
/// Touching counts.
bool RectanglesIntersects(const TgxGeometryBounds& a, const TgxGeometryBounds& b);
/// Whether every point of `small` lies inside the closed ring `big`.
bool PolygonContains(const TGrCont& big, const TGrCont& small);

enum class Repeats { Keep, Drop };

/// Puts the outer rings first and those that lie inside another after them, each kind in its order.
/// Of equal rings that are dropped the last stays.
TGrParcel BuildAnyObjectEx(TGrParcel rings, Repeats repeats = Repeats::Keep);

inline void addContours(TGrParcel& object, TGrParcel more) {
    object.insert(object.end(), std::move_iterator(more.begin()), std::move_iterator(more.end()));
}

} // namespace kivo::extract
