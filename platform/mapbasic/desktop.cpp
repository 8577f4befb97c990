#include "platform/mapbasic/desktop.h"

#include "framework/core/quoting.h"
#include "platform/mapbasic/language/value.h"

namespace kivo {

void showMapInfo() {
    const bool first = !gxMapInfo().server();
    MapInfo& mapInfo = attachMapInfo();
    if (mapInfo.miEvalInt("NumWindows()") > 0)
        return;
    mapInfo.miDo("Map");
    const int window = mapInfo.miEvalInt("FrontWindow()");
    mapInfo.miDo("Set Window %d Title \"Карта MapInfo\"", window);
    QStringList paths = first ? splitLines(qEnvironmentVariable("KIVO_TABLES")) : QStringList();
    for (int table = 1, count = mapInfo.miEvalInt("NumTables()"); table <= count; ++table)
        paths << mapInfo.miEval("TableInfo(%d, 19)", table);
    paths.removeAll({});
    for (const QString& path : paths)
        showTable(mapInfo, window, path);
}

void showTable(MapInfo& mapInfo, int window, const QString& path) {
    const QString table = mapBasicString(mapInfo.miOpenTable(path));
    mapInfo.miDo("Add Map Window %d Layer %s", window, table);
    mapInfo.miDo("Set Map Window %d Layer 1 Label Auto On Overlap Off Zoom Entire Layer 1", window);
}

HostSelection readMapInfoTable(MapInfo& mapInfo, const QString& table, const std::optional<CoordSys>& into) {
    const std::shared_ptr<const gis::Table> rows = mapInfo.attached().Rows(table);
    const CoordSys& coordSys = into ? *into : rows->coordSys();
    HostSelection result{rows->name, coordSys.text(), coordSys.isGeographic(), {}};
    for (const gis::Row& row : rows->rows()) {
        HostFeature& feature = result.features.emplace_back();
        for (size_t i = 0; i < row.values.size(); ++i)
            feature.attributes.emplace_back(rows->columns()[i].name, V2S(row.values[i]));
        if (row.geometry.kind() != gis::Geometry::Kind::Text)
            feature.shapes = shapesFromWkb(mapbasic::geometryIn({row.geometry, {}, rows->coordSys()}, coordSys).wkb());
    }
    return result;
}

HostSelection readMapInfoSelection() {
    if (gxMapInfo().miTableExists("Selection"))
        return readMapInfoTable(gxMapInfo(), "Selection");
    showMapInfo();
    return {};
}

} // namespace kivo
