#include "bench/support/measure.h"
#include "framework/core/paths.h"
#include "framework/core/process.h"
#include "framework/core/quoting.h"
#include "plan/document/description/builder.h"
#include "plan/document/document.h"
#include "plan/document/settings/editor_settings.h"
#include "plan/forestry/inventory/map_fill.h"
#include "plan/forestry/session/session.h"
#include "platform/mapbasic/mapinfo.h"
#include "platform/python/module_entry.h"
#include "platform/python/python_bridge.h"
#include "tests/plan/forestry/inventory/map_fixture.h"
#include "tests/support/scripted_ui.h"

using namespace kivo;

namespace {

/// A border of 10 km by 10 km and `count` units of 1 ha in rows of a hundred, the last row's half outside it.
struct BenchMap {
    BenchMap(const test::TempFolder& folder, int count) {
        const QString name = QString("units%1").arg(count);
        border = test::writeLayer(folder, "border" + name,
                                  {{QRectF(7500000, 6300000, 10000, count / 100 * 100 - 50), {{"name", "граница"}}}});
        std::vector<test::MapUnit> units;
        for (int i = 0; i < count; ++i)
            units.push_back({QRectF(7500000 + i % 100 * 100, 6300000 + i / 100 * 100, 100, 100),
                             test::unitValues(QString::number(i / 100 + 1), QString::number(i % 100 + 1),
                                              {{"С", "1", "7", "180", "85"}, {"Б", "1", "3", "60", "60"}})});
        layer = test::writeLayer(folder, name, units);
        // Both tables as one data source for SQLite, read from the same files as the fill reads.
        sources = folder.write(name + ".vrt", QString(R"(<OGRVRTDataSource>
              <OGRVRTLayer name="border"><SrcDataSource>%1</SrcDataSource><SrcLayer>%3</SrcLayer></OGRVRTLayer>
              <OGRVRTLayer name="units"><SrcDataSource>%2</SrcDataSource><SrcLayer>%4</SrcLayer></OGRVRTLayer></OGRVRTDataSource>)")
                                                  .arg(border, layer, "border" + name, name)
                                                  .toUtf8());
    }
    QString border, layer, sources;
};

double fillSeconds(const BenchMap& map, const forest::MapHost& host) {
    test::ScriptedUi ui;
    std::unique_ptr<Document> document = makeDocument(test::projectForm(), EditorSettings(), ui);
    const QString root = "/forestDevelopmentProject";
    document->setValue(root + "/GisType", forest::mapLayersMode);
    document->setValue(root + "/ProjectBorder", map.border);
    Table& layers = *document->tableByXSDPath(root + "/GraphicData");
    layers.setRowCount(1);
    layers.setCell(0, 2, map.layer);
    return bench::seconds([&] { forest::loadFromTaxationMap(*document, ui, host); }, 2);
}

} // namespace

KIVO_BENCHMARK(mapFill) {
    test::TempFolder folder;
    const BenchMap small(folder, 1000), large(folder, 10000), five(folder, 5000);
    const double sql = bench::toolSeconds(
        "ogrinfo",
        {"-q", "-dialect", "SQLite", "-sql",
         "SELECT u.Kv, u.Sknr, ST_Area(ST_Intersection(u.geometry, (SELECT ST_Union(geometry) FROM border))) "
         "FROM units u WHERE ST_Intersects(u.geometry, (SELECT ST_Union(geometry) FROM border))",
         five.sources});
    const double direct = fillSeconds(five, {TGisType::gtQGIS, nullptr});
    MapInfo mapInfo(startMapInfoServer(false));
    const double inMapInfo = fillSeconds(five, {TGisType::gtMapInfo, &mapInfo});
    // Our standalone host's axipy, in this process's own interpreter.
    runLegacyEntry({"map_fill_bench"}, [] {});
    ExecuteString(Format("import sys; sys.path[:0] = [%s, %s]; import axipy", pythonString(productPath("")),
                         pythonString(productPath("hosts/standalone"))));
    const double inAxipy = fillSeconds(five, {TGisType::gtDadezu, nullptr, true});
    const double thousand = fillSeconds(small, {TGisType::gtQGIS, nullptr});
    const double tenThousand = fillSeconds(large, {TGisType::gtQGIS, nullptr});
    bench::reportRatio("filling 5000 units, read directly / ogrinfo's SQLite intersection of the same tables", direct,
                       sql, 1);
    bench::reportRatio("filling 5000 units through the MapInfo layer / ogrinfo's SQLite intersection", inMapInfo, sql,
                       6);
    bench::reportRatio("filling 5000 units through the standalone host's axipy / ogrinfo's SQLite intersection",
                       inAxipy, sql, 6);
    bench::reportRatio("filling 10000 units / 1000 units", tenThousand, thousand, 11);
}
