#pragma once

#include "plan/form/context.h"
#include "plan/graphics/parcel_editor.h"

/// The columns of the three grids of a graphics field. The editor and the form must outlive them.
namespace kivo {

/// Parcels, with their contours and rings indented below them.
std::vector<GeometryColumn> treeColumns(ParcelEditor& editor, FormContext& form);
std::vector<GeometryColumn> pointColumns(ParcelEditor& editor);
std::vector<GeometryColumn> boundaryColumns(ParcelEditor& editor);

} // namespace kivo
