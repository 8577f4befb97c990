#pragma once

#include "plan/drawings/backend.h"
#include "platform/mapbasic/mapinfo.h"

namespace kivo {

/// Opens and saves the map of a servitude over the document's background tables, and for most forms a second one of
/// its surroundings.
DrawingResult drawServitudeMap(MapInfo& mapInfo, const Drawing& drawing);

} // namespace kivo
