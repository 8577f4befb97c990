#pragma once

#include "framework/geometry/tab/registry_columns.h"
#include "plan/parcels/tolerance.h"
#include "platform/python/host_selection.h"

namespace kivo {

struct TakeOptions {
    QString objectType = parcel_text::landParcel;
    bool roundCoordinates = true; ///< to centimetres
    bool sort = true;             ///< from north-west to south-east
    bool allowDegrees = false;
    bool areasOnly = false; ///< lines, points and circles are refused
    /// The objects are being formed: a number that several of them have is that of the parcel they were cut from.
    bool dropsSharedNumbers = false;
    QString units = "sq m";
    AreaErrorRule errorRule;
    /// The column with the cadastral number; with "#" in it, the number itself for every object, without the "#".
    QString numberColumn = registry_columns::cadastralNumber;
};

/// Appends the selected objects as measured, not yet numbered parcels: an object is a parcel, each of its shapes a
/// contour. Raises EgxException, with the geometry unchanged, when the selection is empty or cannot be taken.
void takeParcels(PlanGeometry& geometry, const HostSelection& selection, const TakeOptions& options);

} // namespace kivo
