#pragma once

#include "plan/parcels/zones.h"

/// Areas and lengths in the plane.
namespace kivo {

/// By the shoelace formula; positive for a ring that runs anticlockwise.
double signedArea(const std::vector<TPointSimple>& ring);

/// Square metres of the outer rings less the holes. A circle has its area, an open line none.
double contourArea(const Contour& contour, const PlaneProjection& projection = {});

/// Writes Area into the parcel and its contours; a contour that is to be liquidated does not count towards the parcel.
/// In "sq m" a parcel's area is whole, and so is that of its only contour; several contours have two decimals.
/// "hectare" and "sq km" keep the same precision.
void measureParcel(Parcel& parcel, const PlaneProjection& projection = {}, const QString& units = "sq m");

/// Gives the ring one boundary part for each pair of neighbouring points, with its length. A part whose ends have not
/// moved keeps its style and what the user wrote of it; so do all parts while their number is unchanged.
void rebuildBounds(EntitySpatial& ring, const PlaneProjection& projection = {});

} // namespace kivo
