#include "plan/forestry/valuation/calculation.h"

#include "framework/core/files.h"
#include "framework/core/numbers.h"
#include "plan/forestry/import/stand_descriptors.h"
#include "plan/forestry/valuation/mdo_control.h"
#include "platform/map/model/table.h"
#include "tests/plan/forestry/mdo_fixture.h"

#include <gtest/gtest.h>

namespace kivo::forest {
namespace {

class ValuationCalculationTest : public ::testing::Test {
protected:
    void SetUp() override { registerValuationProgram(); }

    void run(int calcStyle = 1, bool recalculate = false) {
        const MdoSettings settings{data.folder.path(), data.work.path(), "", "", calcStyle, recalculate};
        writeLines(mdoSettingsPath(), settings.lines(), TextEncoding::Utf8);
        runApplication(data.folder.path(valuationProgram), mi);
    }

    QString protocol() const { return readLines(readLines(errorLogPath()).value(0)).join('\n'); }

    const gis::Table& result(const char* table) { return *(tables[table] = mi.attached().Rows(table)); }

    static Variant value(const gis::Table& table, size_t row, const char* column) {
        return table.rows()[row].values[*table.findColumn(column)];
    }

    MapInfo mi{startMapInfoServer(false)};
    test::MdoFolder data{mi};
    std::map<QString, std::shared_ptr<const gis::Table>> tables;
};

TEST_F(ValuationCalculationTest, CutsEachParcelAgainstTheStandsAndValuesTheirElements) {
    // Parcel 7 covers half of each stand; parcel 8 only a sliver of under a square metre of stand 2.
    data.parcels({{7, QRectF(50, 0, 100, 100)}, {8, QRectF(199.5, 99.5, 10, 10)}});
    run();
    ASSERT_TRUE(protocol().contains("Расчет выполнен: выделов 2, пород 3.")) << protocol().toStdString();
    EXPECT_TRUE(protocol().contains(sampleRatesNotice));

    const gis::Table& lots = result("temp_Lots");
    ASSERT_EQ(lots.rows().size(), 2u);
    EXPECT_EQ(V2D(value(lots, 0, "Vydel_Area")), 0.5);
    EXPECT_EQ(V2I(value(lots, 0, "Parcel_Id")), 7);
    EXPECT_EQ(V2S(value(lots, 0, "Poroda_Full")), "7С3Б");
    EXPECT_EQ(V2I(value(lots, 0, "Target_Use_Id")), 200000);
    EXPECT_EQ(V2I(value(lots, 0, "Zapas_Vydel")), 100); // (140 + 60) m³/ha × 0.5 ha
    EXPECT_EQ(V2I(value(lots, 0, "Uroch_Idk")), 1);
    EXPECT_EQ(V2I(value(lots, 1, "Target_Use_Id")), 100000);
    EXPECT_EQ(V2I(value(lots, 1, "Cat_Protect_Id")), 110101);
    // The piece [100,150] lies in tract 1 and takes its taxation category.
    EXPECT_EQ(V2I(value(lots, 1, "Uroch_Idk")), 1);
    EXPECT_EQ(V2I(value(lots, 1, "Les_Tax")), 1);
    EXPECT_NE(V2I(value(lots, 0, "Id")), V2I(value(lots, 1, "Id")));

    const gis::Table& rows = result("temp_Lots_structure");
    ASSERT_EQ(rows.rows().size(), 3u);
    // Pine, 70 m³ on the piece, height 20 m: class III, 30/30/10/20/10 per cent.
    EXPECT_EQ(V2D(value(rows, 0, "Zapas_Porod")), 70);
    EXPECT_EQ(V2I(value(rows, 0, "KLASS_H")), 3);
    EXPECT_EQ(V2I(value(rows, 0, "DREV_KRUP")), 21);
    EXPECT_EQ(V2I(value(rows, 0, "DREV_MELK")), 7);
    EXPECT_EQ(V2D(value(rows, 0, "PRICE_KRUP")), 200);
    for (size_t row = 0; row < rows.rows().size(); ++row) {
        const int delov = V2I(value(rows, row, "DREV_DELOV"));
        EXPECT_EQ(delov, V2I(value(rows, row, "DREV_KRUP")) + V2I(value(rows, row, "DREV_SRED")) +
                             V2I(value(rows, row, "DREV_MELK")));
        EXPECT_EQ(V2I(value(rows, row, "DREV_LIKVID")), delov + V2I(value(rows, row, "DREV_DROVA")));
    }
}

TEST_F(ValuationCalculationTest, BySharesTheStandsStockIsSplitByTheComposition) {
    data.parcels({{7, QRectF(0, 0, 100, 100)}});
    run(2);
    const gis::Table& rows = result("temp_Lots_structure");
    ASSERT_EQ(rows.rows().size(), 2u);
    EXPECT_EQ(V2D(value(rows, 0, "Zapas_Porod")), 140); // 200 m³ × 7 / 10
    EXPECT_EQ(V2D(value(rows, 1, "Zapas_Porod")), 60);
}

TEST_F(ValuationCalculationTest, RecalculatesOnlyTheStandsThatWereEdited) {
    data.parcels({{7, QRectF(0, 0, 200, 100)}});
    run();
    mi.miDo("Commit Table temp_Lots As %s", mapBasicString(data.work.path("Lots")));
    mi.miDo("Commit Table temp_Lots_structure As %s", mapBasicString(data.work.path("Lots_structure")));
    mi.miCloseTable("temp_Lots");
    mi.miCloseTable("temp_Lots_structure");

    MdoControl control(mi);
    control.WorkPath = data.work.path();
    control.Load();
    ASSERT_EQ(control.stands().records.size(), 2u);
    const GridTable before = control.species();
    // The pine stand's stock doubles and it moves to the second tract's category.
    const size_t pine = V2S(control.stands().value(0, "Poroda")) == "С" ? 0 : 1;
    control.setValue(control.stands(), pine, "Zapas_Vydel", 400);
    control.setValue(control.stands(), pine, "Les_Tax", 2);
    ASSERT_TRUE(control.Save());

    run(1, true);
    ASSERT_TRUE(protocol().contains("Пересчет выполнен")) << protocol().toStdString();
    const gis::Table& rows = result("temp_Lots_structure");
    ASSERT_EQ(rows.rows().size(), before.records.size());
    const int pineId = V2I(control.stands().value(pine, "Id"));
    for (size_t row = 0; row < rows.rows().size(); ++row) {
        const bool edited = V2I(value(rows, row, "Lots_Id")) == pineId;
        const double old = V2D(before.value(row, "Zapas_Porod"));
        EXPECT_EQ(V2D(value(rows, row, "Zapas_Porod")), edited ? old * 2 : old);
        if (!edited) {
            EXPECT_EQ(V2D(value(rows, row, "PRICE_KRUP")), V2D(before.value(row, "PRICE_KRUP")));
        }
    }
    EXPECT_EQ(V2D(value(rows, 0, "PRICE_KRUP")), 180); // pine in category 2
}

TEST_F(ValuationCalculationTest, AFailedRunLeavesNoResultTablesAndSaysWhy) {
    data.parcels({{7, QRectF(0, 0, 100, 100)}});
    removeFile(data.folder.path("Данные/Les_Vydel.tab"));
    run();
    EXPECT_FALSE(mi.miIsTableOpen("temp_Lots"));
    EXPECT_TRUE(protocol().contains("Расчет МДО не выполнен.")) << protocol().toStdString();
    EXPECT_TRUE(protocol().contains("Les_Vydel.tab"));
}

TEST(HeightClass, EachClassStartsAtItsLowestHeight) {
    const std::pair<double, int> cases[] = {{30, 1},    {26, 1}, {25.9, 2}, {22, 2}, {18, 3},
                                            {17.99, 4}, {14, 4}, {13.9, 5}, {0, 5}};
    for (const auto& [height, klass] : cases)
        EXPECT_EQ(heightClass(height), klass) << height;
}

TEST(StandDescriptors, ComposeTheFormulaAndTellTheCategory) {
    const std::vector<StandElement> elements = {{"X", "1", 7},  {"Y", "1", 3}, {"Z", "1", 0},
                                                {"АА", "1", 5}, {"W", "9", 5}, {"V", "3", 2}};
    EXPECT_EQ(UnitComposition(elements, ""), "7X3Y+Z+W");
    EXPECT_EQ(UnitComposition({}, "1108"), "/л/к");
    for (const auto& [code, use, protective] : std::vector<std::tuple<QString, int, bool>>{{"100000", 200000, false},
                                                                                           {"100001", 100000, true},
                                                                                           {"199999", 100000, true},
                                                                                           {"200000", 200000, false},
                                                                                           {"305000", 300000, false},
                                                                                           {"abc", 200000, false}}) {
        EXPECT_EQ(forestCategory(code).targetUse, use) << code.toStdString();
        EXPECT_EQ(forestCategory(code).protective, protective) << code.toStdString();
    }
}

} // namespace
} // namespace kivo::forest
