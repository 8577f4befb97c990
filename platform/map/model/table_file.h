#pragma once

#include "platform/map/model/table.h"

namespace kivo::gis {

/// Reads a whole TAB, MIF, Shapefile or one layer of a GeoPackage; the file does not stay open. The table is named
/// after the layer.
std::shared_ptr<Table> openTable(const QString& path, int layerIndex = 0);
int countLayers(const QString& path);

/// Writes all rows, committed or not, as a new TAB table, reprojected when a system is given.
void saveTableAs(const Table& table, const QString& path, const std::optional<CoordSys>& coordSys = {});

/// Brings the table's own file, if it has one, up to its last commit. Only TAB files are written.
void flushTable(Table& table);

} // namespace kivo::gis
