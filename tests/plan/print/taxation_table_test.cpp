#include "tests/plan/print/print_fixture.h"

#include <gtest/gtest.h>

namespace kivo::test {

namespace {

const QStringList parts = {"taxationNumberOld",
                           "taxationNumber",
                           "taxationSquare",
                           "CuttingSquares",
                           "Bonitet",
                           "taxationResources/stockOnHectare",
                           "taxationResources/stock",
                           "taxationResources/volume",
                           "treesStoreyInfo",
                           "additionalPlantings/one",
                           "additionalPlantings/two/landTwo",
                           "additionalPlantings/three",
                           "additionalPlantings/four/landFour",
                           "forestsActivities"};

/// A cutting-area description: its taxation grid, the heading table and the one-row table of "stTol".
struct Description : PrintedForm {
    Description()
        : PrintedForm(grid(), definition("<Bookmark MarkName='Т' Source='/c/taxationDescriptions' "
                                         "StyleSource='stTol'/>",
                                         {})) {
        schemaFile("tree.xml", "<SimpleTable><Row name='СОСНА' abbreviation='С'/><row name='береза' "
                               "abbreviation='Б'/><Other name='ЕЛЬ' abbreviation='Е'/></SimpleTable>");
        docx::Paragraph quarters = layout.appendParagraph();
        quarters.append("Кварталы ");
        quarters.addBookmark("Квартал1");
        appendTable(layout, QString("г|").repeated(19) + "г");
        layout.appendParagraph();
        appendTable(layout, "@Т" + QString(19, '|'));
    }

    static QString grid() {
        return gridOf("/c/taxationDescriptions", "/c/taxationDescriptions/taxationDescription", parts);
    }

    void setAllotments(std::vector<Row> rows) { setFullRows("/c/taxationDescriptions", std::move(rows), parts.size()); }

    /// The rows of the joined table after the heading row, and the text before it.
    std::pair<QStringList, QString> printed(const QString& quarter = {}) {
        const docx::Document document = print(quarter);
        const docx::Table table = document.table(1);
        QStringList rows;
        for (int row = 2; row <= table.rowCount(); ++row) {
            QStringList cells;
            for (int column = 1; column <= table.cellCount(row); ++column)
                if (const auto cell = table.findCell(row, column))
                    cells << cell->plainText();
            rows << cells.join('|');
        }
        return {rows, document.text().section("г", 0, 0)};
    }
};

} // namespace

TEST(TaxationTable, WriteTheLinesOfEachAllotmentWithItsStoreysMerged) {
    Description form;
    // The item of the second storey has fewer fields than the first item: they read as empty.
    const QString trees = "8С2Б#1=I ярус#22#7=0.7#250#600#x#y#100100=СОСНА#90#23#28#2=второй#a#b#1.2#480#c#d;"
                          "8С2Б#1=I ярус#22#7=0.7#250#600#x#y#Береза#60#20#18#1=первый#a#b#0.4#120#c#d;"
                          "10Е#2#15#0.5#90#40#x#y#ЕЛЬ#40#15;";
    form.setAllotments({{"", "4", "2.4", "2.4", "2=II", "", "600", "500", trees, "ель#10#1.5#2000#0.3#;", "",
                         "1=холмы#2=пологий#юг;", "", "1=Рубка#;2=Очистка;хвост"},
                        {"", "5", "1", "0", "", "", "100", "100"},
                        {"", "6(2)", "1.5", "1,5", "", "", "5", "5"},
                        {"", "7", "3", "0.5", "", "", "50", "x", "", "ель#10#1.5#;", "3=орешник", "1=горы#;"}});
    const auto [rows, before] = form.printed();
    EXPECT_EQ(before, "Кварталы \r") << "the whole document keeps its quarters";
    const QStringList expected = {
        "4|2.4|2.4|8С2Б|I ярус|22|С|90|23|28|II|0.7|250|600|1.2|второй|480|1|ель (10) 1.5 м,  2000 шт/га,  0.3 га|"
        "Рубка\rОчистка",
        "Б|60|20|18|0.4|первый|120|3|холмы, пологий, (юг)",
        "10Е||15|ЕЛЬ|40|15|||90|40|||||",
        "Всего по выделу||||||||||||600|||500|||",
        "7|3|0.5|||||||||||||||||",
        "Всего по выделу||||||||||||50|||0|||",
        "Итого по лесосеке||||||||||||650|||500|||"};
    EXPECT_EQ(rows, expected);
}

TEST(TaxationTable, PrintOnlyTheAllotmentsOfTheRunsQuarter) {
    Description form;
    form.layout.bookmark("Квартал1").insertAfter("12,14 и 15");
    form.setAllotments({{"", "12(4)", "2", "2", "", "", "10"},
                        {"", "14(1)", "1", "1", "", "", "20"},
                        {"12(9)", "12", "1", "1", "", "", "40"},
                        {"13(3)", " 12 (5)", "1", "1", "", "", "30"}});
    const auto [rows, before] = form.printed("12");
    EXPECT_EQ(before, "Кварталы 12 и 15\r");
    EXPECT_EQ(rows,
              QStringList({"4|2|2|||||||||||||||||", "Всего по выделу||||||||||||10|||0|||", "5|1|1|||||||||||||||||",
                           "Всего по выделу||||||||||||30|||0|||", "Итого по лесосеке||||||||||||40|||0|||"}));
}

TEST(TaxationTable, LeaveOnlyTheTotalWithoutACuttingArea) {
    Description form;
    form.setAllotments({{"", "4", "2", "0"}});
    EXPECT_EQ(form.printed().first, QStringList("Итого по лесосеке||||||||||||0|||0|||"));
}

} // namespace kivo::test
