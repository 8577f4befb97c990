#pragma once

#include "framework/core/ui.h"
#include "plan/drawings/mapinfo/map_window.h"

namespace kivo {

/// Adds to a drawing the quarters of the registry store in the folder `store` that the objects of `table` touch, the
/// number of the first one, and their parcels that the objects touch. `csClause` is the drawing's coordinate system.
/// Does nothing without a store, or when the GIS is not MapInfo.
void MiAddStoreQuarters(MiMapWindow& window, const QString& csClause, const QString& table, const QString& store,
                        Ui& ui);

} // namespace kivo
