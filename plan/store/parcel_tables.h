#pragma once

#include "plan/parcels/plan_geometry.h"

#include <span>

/// A document's parcels as MapInfo objects, in the instance's current coordinate system.
namespace kivo {

class CoordSys;
class MapInfo;

/// Closes the table if it is open, and makes it anew in the folder, empty and with a map. `columns` is MapBasic text.
void CreateMiTable(MapInfo& mapInfo, const QString& folder, const QString& table, const CoordSys& coordSys,
                   const QString& columns = "Id Integer, Number Char(20), X Float, Y Float");

/// Sets a declared object variable to the line through the points of the ring.
void miBuildPolyline(MapInfo& mapInfo, const EntitySpatial& ring, const QString& variable);

/// Sets a declared object variable to the contours combined, each less its own holes. False, with the variable left
/// alone, when none of them is an area.
bool miBuildRegion(MapInfo& mapInfo, std::span<const Contour> contours, const QString& variable);

/// Inserts the parcel as one region with its designation, and commits. A parcel without an area is passed over.
void MiInsertRegions(MapInfo& mapInfo, const Parcel& parcel, const QString& table);

} // namespace kivo
