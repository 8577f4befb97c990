#pragma once

#include "plan/drawings/mapinfo/map_window.h"
#include "plan/parcels/plan_geometry.h"

namespace kivo {

/// Appends to their two tables the points of existing parcels that the new parcel of the same cadastral number has no
/// longer, and the boundary parts that led to them. Points are told apart by their numbers.
void writeVanishedPoints(MapInfo& mapInfo, const PlanGeometry& existing, const PlanGeometry& parcels);

/// Shows those of the two tables that are not empty.
void MiAddLiquidated(MiMapWindow& window);

} // namespace kivo
