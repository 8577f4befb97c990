#pragma once

#include "plan/parcels/plan_geometry.h"

#include <QStringList>

namespace kivo {

/// What the coordinate table of a forestry document describes, in the table's own coordinates.
struct CoordTableScheme {
    PlanGeometry areas;    ///< a parcel for each object, named in Definition
    PlanGeometry bindings; ///< the lines from the binding points to the objects
};

/// Reads rows of: object, point, next point, direction, length, longitude, latitude. An object is a run of rows with
/// a point, and two rows without one end the table. A point numbered `bindingNumber` is not a corner.
/// Raises EgxException naming a coordinate that is no number. The forestry tools will draw cutting areas with it;
/// no command of the cadastral documents does.
CoordTableScheme FromCoordTable(const std::vector<QStringList>& rows, const QString& bindingNumber);

} // namespace kivo
