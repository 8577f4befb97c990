#include "platform/map/model/operations.h"
#include "platform/map/model/table_file.h"
#include "tests/framework/geometry/damaged_tables.h"
#include "tests/support/test.h"

namespace kivo::gis {
namespace {

using testing::ElementsAre;

TEST(MapTable, SurvivesTheWayThroughATabFile) {
    const test::TempFolder folder;
    Table table("Участки", {{"Номер", Column::Type::Text, 12}, {"Площадь", Column::Type::Float}},
                CoordSys::fromClause("8, 1001, 7, 165, 0, 1, 28500000, 0"));
    table.path = folder.path("Участки.tab");
    const Geometry parcel = Geometry::rectangle({28500000.01, 6200000.02, 28500010.03, 6200010.04});
    const Style style = Style::fromMapInfo("Pen (2, 21, 16711680) Brush (5, 255, 65280)");
    table.append({{"Участок № 12", "100.5"}, parcel, style});
    table.append({{}, Geometry::text("лист \"1\"", parcel.bounds())});
    table.append({{"без объекта"}});
    table.commit();
    table.append({{"не сохранён"}});
    flushTable(table);

    const auto read = openTable(folder.path("участки.TAB"));
    ASSERT_EQ(read->rows().size(), 3u);
    EXPECT_EQ(read->coordSys(), table.coordSys());
    EXPECT_EQ(read->findColumn("пЛОЩАДЬ"), 1u);
    EXPECT_THAT(read->rows()[0].values, ElementsAre(Variant("Участок № 12"), Variant(100.5)));
    EXPECT_EQ(read->rows()[0].geometry.wkt(), parcel.wkt());
    EXPECT_EQ(read->rows()[0].style.toMapInfo(), style.toMapInfo());
    EXPECT_EQ(read->rows()[1].geometry.text(), "лист \"1\"");
    EXPECT_NEAR(read->rows()[1].geometry.bounds().height(), 10, 0.2);
    EXPECT_TRUE(read->rows()[2].geometry.isEmpty());

    saveTableAs(table, folder.path("wgs.tab"), CoordSys::fromClause("1, 104"));
    EXPECT_NEAR(openTable(folder.path("wgs.tab"))->bounds().minX, 165, 0.01);
}

TEST(MapTable, ADamagedMapInfoTableIsRefusedNamingTheFileAndWhatDisagrees) {
    const test::DamagedTables tables;
    // Every layer of the file, as the host puts one on the map.
    const auto openAll = [](const QString& file) {
        size_t rows = 0;
        for (int layer = 0; layer < countLayers(file); ++layer)
            rows += openTable(file, layer)->rows().size();
        return rows;
    };
    for (const test::DamagedTables::Damage& damage : tables.damages()) {
        SCOPED_TRACE(damage.what);
        const QTemporaryDir folder;
        const QString table = tables.damaged(damage, folder);
        const QString message = test::errorOf([&] { openAll(table); });
        EXPECT_THAT(message, HasText("повреждена: "));
        EXPECT_THAT(message, HasText(damage.named));
        EXPECT_FALSE(message.section("повреждена: ", 1).contains(QRegularExpression("[A-Za-z]{4}"))) << message;
    }
    EXPECT_EQ(openAll(tables.pristine("Таблица.tab")), 4u);
    EXPECT_EQ(openAll(tables.pristine("Точки.mif")), 3u);
}

TEST(MapTable, RollsBackAndKeepsItsIndexCurrent) {
    Table table("t", {{"n", Column::Type::Integer}});
    for (int i = 0; i < 4; ++i)
        table.append({{i}, Geometry::point({i * 10.0, 0})});
    table.commit();
    const Geometry strip = Geometry::rectangle({5, -1, 25, 1});
    EXPECT_THAT(table.rowsIntersecting(strip), ElementsAre(1, 2));

    const RowId last = table.rows().back().id;
    table.append({{9}, Geometry::point({15, 0})});
    table.update(2, {{7}});
    table.removeIf([](const Row& row) { return V2I(row.values[0]) == 0; });
    EXPECT_THAT(table.rowsIntersecting(strip), ElementsAre(0, 3));
    EXPECT_EQ(table.findRow(last), 2u);
    EXPECT_THROW(table.append({{"не число"}}), EgxException);

    table.rollback();
    EXPECT_FALSE(table.hasUncommittedChanges());
    EXPECT_THAT(table.rowsIntersecting(strip), ElementsAre(1, 2));
}

TEST(MapOperations, CopeWithHolesAndSelfCrossings) {
    const Geometry square = Geometry::rectangle({0, 0, 10, 10}), middle = Geometry::rectangle({2, 2, 8, 8});
    const Geometry frame = erase(square, middle);
    EXPECT_EQ(frame.area(), 64);
    EXPECT_TRUE(intersects(frame, Geometry::point(labelPoint(frame))));
    EXPECT_TRUE(containsEntire(square, frame));
    EXPECT_FALSE(containsEntire(frame, square));
    EXPECT_EQ(unionOf({frame, {}, middle}).area(), 100);

    const Geometry bowTie = convertToRegion(Geometry::fromWkt("LINESTRING(0 0,10 10,10 0,0 10)"));
    EXPECT_EQ(overlap(bowTie, square).area(), 50);
}

} // namespace
} // namespace kivo::gis
