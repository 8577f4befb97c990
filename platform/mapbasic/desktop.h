#pragma once

#include "framework/geometry/coordsys/coord_sys.h"
#include "platform/mapbasic/mapinfo.h"
#include "platform/python/host_selection.h"

/// The document's MapInfo instance as the user's GIS: its map window and what is selected there.
namespace kivo {

/// Starts the instance and, unless it has a map window, opens one. The first shows the tables that KIVO_TABLES names,
/// one a line.
void showMapInfo();

/// Opens a table as the top layer of a window, labelled, and zooms to it.
void showTable(MapInfo& mapInfo, int window, const QString& path);

/// The rows of an open table or query, in its own coordinate system unless another is given.
HostSelection readMapInfoTable(MapInfo& mapInfo, const QString& table, const std::optional<CoordSys>& into = {});

/// What the user has selected. With nothing selected it also brings the map window back, if that was closed.
HostSelection readMapInfoSelection();

} // namespace kivo
