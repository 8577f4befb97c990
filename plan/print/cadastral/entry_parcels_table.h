#pragma once

#include "plan/print/context.h"

namespace kivo {

/// The table style "EntryParcelsTable": the parcels of the graphics `Source` that enter a unified land tenure, a row
/// each, or with `DataType="Points"` the points of the first contour of each, under a row that names the parcel.
void FillEntryParcelsTable(TObjPrint& print, XmlNode table);

} // namespace kivo
