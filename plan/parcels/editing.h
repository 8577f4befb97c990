#pragma once

#include "plan/parcels/tolerance.h"

#include <QStringList>

/// Changes that the user makes to parcels by hand.
namespace kivo {

/// Has no area and one contour.
Parcel makeParcel(const QString& objectType);
/// Has no area and one outer ring without points.
Contour makeContour();
EntitySpatial makeRing(bool outer);
/// A point with the usual method, marking and kind.
Ordinate makeOrdinate(TPointSimple at, double Mt);

// The closing point of a ring follows its first point in all three, and the boundary parts are left to remeasure().
void replacePoint(EntitySpatial& ring, size_t index, const Ordinate& point);
/// Inserts an unlabelled point after `index`, halfway to the next one, and returns its index. A ring's last point is
/// followed by its first; the first three points of an empty ring close it unless it is `open`.
size_t insertPoint(EntitySpatial& ring, size_t index, double Mt, bool open = false);
/// A closed ring that is left with two points opens.
void removePoint(EntitySpatial& ring, size_t index);

/// After points or rings have changed: the boundary parts, areas and area errors of one parcel.
void remeasure(PlanGeometry& geometry, size_t parcel, const AreaErrorRule& rule, const QString& units);

/// Messages about contours that the registry would refuse: a missing or repeated number where a parcel has several,
/// and an unknown status.
QStringList contourFaults(const PlanGeometry& geometry);

} // namespace kivo
