#include "plan/store/parcel_tables.h"

#include "framework/core/paths.h"
#include "framework/core/quoting.h"
#include "framework/geometry/coordsys/coord_sys.h"
#include "platform/mapbasic/variables.h"

namespace kivo {

namespace {

bool buildContour(MapInfo& mapInfo, const Contour& contour) {
    bool started = false;
    for (const EntitySpatial& ring : contour.rings) {
        if (ring.ordinates.size() < 3)
            continue;
        miBuildPolyline(mapInfo, ring, "O3");
        mapInfo.miDo("O3 = ConvertToRegion(O3)");
        mapInfo.miDo(!started         ? "OContour = O3"
                     : ring.isOuter() ? "OContour = Combine(OContour, O3)"
                                      : "OContour = Erase(OContour, O3)");
        started = true;
    }
    return started;
}

} // namespace

void CreateMiTable(MapInfo& mapInfo, const QString& folder, const QString& table, const CoordSys& coordSys,
                   const QString& columns) {
    const QString name = mapBasicName(table);
    mapInfo.miCloseTable(name);
    mapInfo.miDo("Create Table %s(%s) File %s", name, columns, mapBasicString(joinPath(folder, name)));
    mapInfo.miDo("Create Map For %s %s", name, coordSys.text());
    mapInfo.miDo("Set Table %s FastEdit On", name);
    mapInfo.miDo("Set Table %s UnDo Off", name);
}

void miBuildPolyline(MapInfo& mapInfo, const EntitySpatial& ring, const QString& variable) {
    mapInfo.miDo("Create Pline Into Variable %s 0", variable);
    int node = 0;
    for (const Ordinate& point : ring.ordinates) {
        mapInfo.miDo("Alter Object %s Node Add Position %d, %d (%.8f, %.8f)", variable, 1, ++node, point.at.x,
                     point.at.y);
    }
}

bool miBuildRegion(MapInfo& mapInfo, std::span<const Contour> contours, const QString& variable) {
    const MapBasicVariables ring(mapInfo, "O3"), area(mapInfo, "OContour");
    bool started = false;
    // Contour by contour, or a hole would also erase an island that came before it.
    for (const Contour& contour : contours) {
        if (!buildContour(mapInfo, contour))
            continue;
        mapInfo.miDo("%s = %s", variable, started ? Format("Combine(%s, OContour)", variable) : QString("OContour"));
        started = true;
    }
    return started;
}

void MiInsertRegions(MapInfo& mapInfo, const Parcel& parcel, const QString& table) {
    const MapBasicVariables region(mapInfo, "O2");
    if (!miBuildRegion(mapInfo, parcel.contours, "O2"))
        return;
    const QString name = mapBasicName(table);
    mapInfo.miDo("Insert Into %s(Obj, Number) Values(O2, %s)", name, mapBasicString(parcel.attr("Definition")));
    mapInfo.miDo("Commit Table %s", name);
}

} // namespace kivo
