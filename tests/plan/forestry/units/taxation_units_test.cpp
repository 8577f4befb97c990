#include "plan/document/description/builder.h"
#include "plan/document/document.h"
#include "plan/document/settings/editor_settings.h"
#include "plan/forestry/autofill/units.h"
#include "plan/forestry/inventory/rows.h"
#include "plan/forestry/units/taxation_units.h"
#include "tests/plan/forestry/inventory/map_fixture.h"
#include "tests/support/scripted_ui.h"
#include "tests/support/test.h"

using namespace kivo;
using namespace kivo::forest;
using namespace kivo::test;

namespace {

namespace c = projectColumn;
const QString rates = "/forestDevelopmentProject/averageTaxationRates";

/// A project with the table of all units, its location columns named as the project names them, and the rates.
class TaxationUnits : public ::testing::Test {
protected:
    void SetUp() override {
        QString columns;
        const std::map<int, QString> named = {{8, "subforestry"}, {9, "tract"}, {10, "quarter"}, {11, "taxationUnit"}};
        for (int column = 0; column < 24; ++column)
            columns += QString(R"(<Column Caption="%1" ControlType="ctTextEdit" XPath="%2/row/%3"/>)")
                           .arg(column)
                           .arg(units, named.count(column) ? named.at(column) : "c" + QString::number(column));
        const QString items =
            QString(R"(<Item Caption="Все выдела" ControlType="ctGrid" XPath="%1">%2</Item>)").arg(units, columns) +
            averages();
        document =
            makeDocument(formOfKind(package("xsd/forestDevelopmentProject/4.5/forestDevelopmentProject.xsd", items),
                                    "ForestDevelopmentProject.xml"),
                         EditorSettings(), ui);
    }

    /// The rates, whose bonitet and completeness are picked from the shipped classifiers as in the project's form.
    static QString averages() {
        QString columns = gridColumns(rates, 17);
        for (const auto& [column, name] : {std::pair{11, "bonitet"}, {12, "completeness"}})
            columns.replace(
                QString(R"(<Column Caption="%1" ControlType="ctTextEdit" XPath="%2/row/c%1"/>)").arg(column).arg(rates),
                QString(R"(<Column Caption="%1" ControlType="ctPopupGrid" XPath="%2/row/%3" )"
                        R"(Source="../../%3.xml"><Column XPath="id"/><Column XPath="name"/></Column>)")
                    .arg(column)
                    .arg(rates, name));
        return QString(R"(<Item Caption="Средние" ControlType="ctGrid" XPath="%1">%2</Item>)").arg(rates, columns);
    }

    void add(const std::map<int, QString>& cells) {
        Table& table = *document->tableByXSDPath(units);
        const int row = table.appendRow();
        for (const auto& [column, text] : cells)
            table.setCell(row, column, text);
    }

    /// Column 1 and columns 6 to 16 of every row of the rates, joined by "|".
    QStringList ratesTable() const {
        const Table& table = *document->tableByXSDPath(rates);
        QStringList rows;
        for (int row = 0; row < table.rowCount(); ++row) {
            QStringList cells{table.text(row, 1)};
            for (int column = 6; column <= 16; ++column)
                cells << table.text(row, column);
            while (!cells.isEmpty() && cells.back().isEmpty())
                cells.removeLast();
            rows << cells.join('|');
        }
        return rows;
    }

    ScriptedUi ui;
    std::unique_ptr<Document> document;
};

TEST_F(TaxationUnits, TheLocationNamesEachPlaceOnceInTheOrderMet) {
    EXPECT_EQ(TaxationUnitsLocationText(*document, units), "");
    const std::vector<QStringList> records = {{"7=Северное", "2=Ключи", "15", "3"},
                                              {"7=Северное", "2=Ключи", "15", "8"},
                                              {"7=Северное", "2=Ключи", "16", "1"},
                                              {"7=Северное", "", "21", "4"},
                                              {"7=северное", "2=Ключи", "15", "3"},
                                              {"Южное", "Бор", "", "12"},
                                              {"Южное", "Бор", "3", ""},
                                              {"7=СЕВЕРНОЕ", "", "21", "5"}};
    for (const QStringList& record : records)
        add({{c::subforestry, record[0]}, {c::tract, record[1]}, {c::quarter, record[2]}, {c::unit, record[3]}});
    // Latin letters alone are folded, so "северное" is a subforestry of its own; no forestry list is loaded.
    EXPECT_EQ(TaxationUnitsLocationText(*document, units),
              " ТО, Северное УЛ, Ключи ур.,15(3,8),16(1), 21(4);  ТО, северное УЛ, Ключи ур.,15(3);"
              " Южное УЛ, Бор ур.,(12),3();  ТО, СЕВЕРНОЕ УЛ, 21(5)");
    EXPECT_EQ(TaxationUnitsLocationText(*document, rates), ""); // no location columns
    EXPECT_EQ(TaxationUnitsLocationText(*document, "/нет"), "");
}

TEST_F(TaxationUnits, AverageRatesGroupTheForestRowsByCategoryAndSpeciesGroup) {
    const auto unit = [&](const char* kind, const char* category, const char* group, const char* species,
                          const char* area, const char* age, const char* bonitet, const char* composition) {
        add({{c::landKind, kind},
             {c::category, category},
             {c::speciesGroup, group},
             {c::species, species},
             {c::area, area},
             {c::age, age},
             {c::bonitet, bonitet},
             {c::completeness, "1=0.7"},
             {c::stock, "200"},
             {c::composition, composition}});
    };
    unit("лесной", "1=Защитные леса", "Хвойное", "100100=СОСНА", "3", "40", "2=2", "7С3Б");
    unit("лесной", "1=Защитные леса", "Хвойное", "100100=СОСНА", "1", "80", "6=5А", "10С+Е");
    unit("лесной", "2=Эксплуатационные леса", "Мягколиственное", "302600=БЕРЕЗА", "2", "30", "3=3", "8Б2Ос");
    unit("нелесной", "1=Защитные леса", "Хвойное", "100100=СОСНА", "5", "50", "1=1", "10С");
    unit("Лесной", "1=Защитные леса", "Хвойное", "100100=СОСНА", "5", "50", "1=1", "10С"); // Cyrillic case differs
    unit("лесной", "9=Прочие", "Хвойное", "100200=ЕЛЬ", "0", "", "", "10Е"); // only in the second pass, of area 0

    FillAverageTaxationRates(*document, rates);
    // The pine's mean bonitet is (3 x 2 + 1 x 6) / 4 = 3; its composition (2.1 + 1) С, 0.9 Б gives 8С2Б after
    // rounding, and then the admixture of the last formula read. Figures that no row has are means of 0.
    EXPECT_EQ(ratesTable(), (QStringList{
                                "Защитные леса",
                                "Хвойное",
                                "|Защитные леса|Хвойное|100100=СОСНА|4|50|3=3|7=0.7|200|0|0|8С2Б+Е",
                                "Хвойное итого:||||4|50|3=3|7=0.7|200|0|0|8С2Б+Е",
                                "Защитные леса всего:||||4|50|3=3|7=0.7|200|0|0|8С2Б+Е",
                                "Эксплуатационные леса",
                                "Мягколиственное",
                                "|Эксплуатационные леса|Мягколиственное|302600=БЕРЕЗА|2|30|3=3|7=0.7|200|0|0|8Б2Ос",
                                "Мягколиственное итого:||||2|30|3=3|7=0.7|200|0|0|8Б2Ос",
                                "Эксплуатационные леса всего:||||2|30|3=3|7=0.7|200|0|0|8Б2Ос",
                                "Всего на лесном участке||||6|43|3=3|7=0.7|200|0|0|5С4Б1Ос",
                                "Хвойное",
                                "||Хвойное|100100=СОСНА|4|50|3=3|7=0.7|200|0|0|8С2Б+Е",
                                "||Хвойное|100200=ЕЛЬ|0",
                                "Хвойное итого:||||4|50|3=3|7=0.7|200|0|0|8С2Б", // the spruce's formula was read last
                                "Мягколиственное",
                                "||Мягколиственное|302600=БЕРЕЗА|2|30|3=3|7=0.7|200|0|0|8Б2Ос",
                                "Мягколиственное итого:||||2|30|3=3|7=0.7|200|0|0|8Б2Ос",
                                "ВСЕГО||||6|43|3=3|7=0.7|200|0|0|5С4Б1Ос",
                            }));

    // Two selected rows restrict the totals to them; one does not.
    FillAverageTaxationRates(*document, rates, {2, 2});
    EXPECT_EQ(ratesTable().size(), 10);
    FillAverageTaxationRates(*document, rates, {2});
    EXPECT_EQ(ratesTable().size(), 19);
}

} // namespace
