#include "plan/document/document.h"
#include "plan/document/forestry/lists.h"
#include "plan/forestry/autofill/units.h"
#include "tests/support/example.h"

using namespace kivo;
using namespace kivo::forest;
using namespace kivo::test;

namespace {

/// A unit of "Все выдела" by the cells the grouping reads.
struct Unit {
    QString subforestry, tract, quarter, unit, colName = {}, style = "лесной", area = "1";
};

class Units : public ::testing::Test {
protected:
    Example example{"ForestDevelopmentProject"};
    Table& source = *example.document().tableByXSDPath(allUnitsPath);

    int column(const char* part) const { return columnContaining(source, part); }

    void fill(const std::vector<Unit>& units) {
        std::vector<Row> rows;
        for (const Unit& unit : units) {
            Row row(size_t(source.columnCount()));
            row[size_t(column("location/subforestry"))] = unit.subforestry;
            row[size_t(column("location/tract"))] = unit.tract;
            row[size_t(column("location/quarter"))] = unit.quarter;
            row[size_t(column("location/taxationUnit"))] = unit.unit;
            row[size_t(column("row/col_name"))] = unit.colName;
            row[size_t(column("row/unitStyle"))] = unit.style;
            row[size_t(column("row/area"))] = unit.area;
            rows.push_back(row);
        }
        source.setRows(rows);
    }
};

TEST_F(Units, GroupsBySubforestryAndTractWithTheirQuartersAndUnits) {
    struct Case {
        const char* name;
        std::vector<Unit> units;
        std::vector<int> rows; ///< empty: all
        QString filter;
        QStringList records; ///< one group location each
        std::vector<size_t> counts;
    };
    const Case cases[] = {
        {"units of two quarters",
         {{"1=С", "2=К", "12", "3"}, {"1=С", "2=К", "12", "5"}, {"1=С", "2=К", "14", "1"}},
         {},
         {},
         {"1=С#2=К#12,14#12(3,5),14(1)#;"},
         {3}},
        {"a unit twice is listed once and counted twice",
         {{"1=С", "2=К", "12", "3"}, {"1=С", "2=К", "12", "3"}},
         {},
         {},
         {"1=С#2=К#12#12(3)#;"},
         {2}},
        {"quarters compare exactly, tracts with Latin letters in any case",
         {{"1=С", "a1", "a1", "1"}, {"1=С", "A1", "A1", "2"}},
         {},
         {},
         {"1=С#a1#a1,A1#a1(1),A1(2)#;"},
         {2}},
        {"Cyrillic letters in other case are other tracts",
         {{"1=С", "ключи", "1", "1"}, {"1=С", "Ключи", "1", "2"}},
         {},
         {},
         {"1=С#ключи#1#1(1)#;", "1=С#Ключи#1#1(2)#;"},
         {1, 1}},
        {"an empty unit gives empty parentheses", {{"1=С", "2=К", "12", ""}}, {}, {}, {"1=С#2=К#12#12()#;"}, {1}},
        {"\"#5\" takes the units of kind 5",
         {{"1=С", "2=К", "1", "1", "5"}, {"1=С", "2=К", "1", "2", "4"}},
         {},
         "#5",
         {"1=С#2=К#1#1(1)#;"},
         {1}},
        {"\"#\" takes every unit",
         {{"1=С", "2=К", "1", "1", "5"}, {"1=С", "2=К", "1", "2", "4"}},
         {},
         "#",
         {"1=С#2=К#1#1(1,2)#;"},
         {2}},
        {"\"лесной\" takes forest land in any Latin case",
         {{"1=С", "2=К", "1", "1", "", "лесной"}, {"1=С", "2=К", "1", "2", "", "нелесной"}},
         {},
         "лесной",
         {"1=С#2=К#1#1(1)#;"},
         {1}},
        {"only the selected rows, one of them filtered out",
         {{"1=С", "2=К", "1", "1"},
          {"1=С", "2=К", "1", "2", "", "нелесной"},
          {"1=С", "2=К", "1", "3"},
          {"1=С", "2=К", "1", "4"}},
         {0, 1, 3},
         "лесной",
         {"1=С#2=К#1#1(1,4)#;"},
         {2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fill(c.units);
        const TtaxUnits groups(source, rowsOrAll(source, c.rows), c.filter);
        QStringList records;
        std::vector<size_t> counts;
        for (const TtaxUnitsRec& group : groups.groups()) {
            records << GroupLocationRecord(group);
            counts.push_back(group.trecs.size());
        }
        EXPECT_EQ(records, c.records);
        EXPECT_EQ(counts, c.counts);
    }
}

TEST_F(Units, RowRecordEndsWithTheCuttingArea) {
    fill({{"1=С", "2=К", "12", "3"}});
    EXPECT_EQ(RowLocationRecord(source, 0), "1=С#2=К#12#3#;");
    source.setCell(0, column("row/cuttingArea"), "7");
    EXPECT_EQ(RowLocationRecord(source, 0), "1=С#2=К#12#3#7;");
}

TEST_F(Units, LocationTextNamesEachPlaceOnceInOrderOfAppearance) {
    // The forestry of a subforestry comes from the kind's lists; the example's region has two.
    fill({{"G_U9901=Сосновское", "G_99101=Урочище Светлое", "15", "3"},
          {"G_U9901=Сосновское", "G_99101=Урочище Светлое", "15", "8"},
          {"G_U9901=Сосновское", "G_99101=Урочище Светлое", "16", "1"},
          {"G_U9901=Сосновское", "", "21", "4"},
          {"G_U9901=Сосновское", "g_99101=Урочище Светлое", "15", "3"},
          {"Южное", "Бор", "3", "12"},
          {"Южное", "Бор", "", ""}});
    LoadForestrys(example.document());
    const QString forestry = ForestryBySubForestryId(example.document(), "G_U9901").forestryName;
    ASSERT_FALSE(forestry.isEmpty());
    EXPECT_EQ(TaxationUnitsLocationText(example.document(), allUnitsPath),
              forestry + " ТО, Сосновское УЛ, Урочище Светлое ур.,15(3,8),16(1), 21(4); Южное УЛ, Бор ур.,3(12),()");
    source.setRowCount(0);
    EXPECT_EQ(TaxationUnitsLocationText(example.document(), allUnitsPath), "");
}

} // namespace
