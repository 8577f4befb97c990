#pragma once

#include "plan/drawings/backend.h"
#include "platform/mapbasic/mapinfo.h"

namespace kivo {

/// Opens the map window of an ordinary drawing at a standard scale and saves it. Without `createTables` it shows the
/// tables that an earlier drawing has left open.
DrawingResult drawParcelMap(MapInfo& mapInfo, const Drawing& drawing, bool createTables);

} // namespace kivo
