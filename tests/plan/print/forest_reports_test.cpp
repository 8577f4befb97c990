#include "tests/plan/print/print_fixture.h"

#include <gtest/gtest.h>

namespace kivo::test {

namespace {

/// The report's rate type is that of the root its lines lie under.
const QString lines = "/forestProtection/protection";

const QStringList protectionColumns = {"numberLine",     "reportRate",       "codeLine",
                                       "unitType",       "noSubFor",         "location/subforestry",
                                       "location/tract", "location/quarter", "location/taxationUnit",
                                       "value"};

/// A protection report whose rate grid has other columns in front, as the forms lay it out.
struct Report : PrintedForm {
    explicit Report(const QString& rates)
        : PrintedForm(grid(),
                      definition("<Bookmark MarkName='О' Source='" + lines + "' StyleSource='stProtection'/>", {}),
                      "Style='styleNew'", "Test/r/Test.xml") {
        folder.write("XSDSchemes/unitType.xml", "<SimpleTable><Row id='059' name='Гектар' abbreviation='га'/>"
                                                "<Row id='006' name='Метр' abbreviation='м'/></SimpleTable>");
        folder.write("XSDSchemes/reportRate.xml", ("<SimpleTable>" + rates + "</SimpleTable>").toUtf8());
        appendTable(layout, "Показатели|||||||||");
        layout.appendParagraph();
        appendTable(layout, "@О|||||||||");
        layout.appendParagraph();
        appendTable(layout, "Подпись");
    }

    static QString grid() { return gridOf(lines, lines + "/row", protectionColumns); }

    void setLines(std::vector<Row> rows) { setFullRows(lines, std::move(rows), protectionColumns.size()); }

    QStringList printed() {
        const docx::Document document = print();
        const QStringList tables = {tableText(document.table(1)), tableText(document.table(2))};
        EXPECT_EQ(document.tables().size(), 2u) << "the report's table joins the heading";
        return tables.first().split('/');
    }
};

QString rate(const QString& id, const QString& np, const QString& unit, const QString& type = "2",
             const QString& code = "0") {
    return Format("<Row id='%s' np='%s' name='Показатель %s' codeLine='%s' unitTypeId='%s' reportRateTypeId='%s'/>", id,
                  np, np, code, unit, type);
}

} // namespace

TEST(ForestReports, PrintEveryRateWithItsRowsAndThoseOfItsSubordinates) {
    Report form(rate("1", "2", "059") + rate("2", "2.1", "059") + rate("3", "2.1.3", "059") + rate("4", "2.2", "006") +
                rate("5", "1", "059", "1") + "<Row id='6' np='10.1' name='Без типа'/>" + rate("7", "10.1", "059") +
                rate("8", "1", "059", "2", "299") + rate("9", "1", "006"));
    form.setLines({{"1", "2=Рубки$ухода", "", "", "", "", "", "12", "3", "5"},
                   {"2", "3=Очистка", "", "", "", "", "", "14", "1", "2"},
                   {"3", "4=Дороги", "", "", "", "", "", "15", "", "7"},
                   {"4", "Сверх", "299", "", "", "", "", "16", "2", "1"},
                   {"5", "Свой показатель", "777", "Штука", "", "", "", "17", "", "4"}});
    const QStringList rows = form.printed();
    const QStringList expected = {"Показатели|||||||||", "2|Показатель 2|0||||12|3|га|5",
                                  "|||14|1|га|2", // the superior rate keeps its name
                                  "2.1|Рубки\rухода|0||||12|3|га|5", "|||14|1|га|2", "2.1.3|Очистка|0||||14|1|га|2",
                                  "2.2|Дороги|0||||15||м|7", "10.1|Показатель 10.1|0||||||га|",
                                  "1|Сверх|299||||16|2|га|1",
                                  "Показатель 1|0||||||м|", // equal numbers share a cell
                                  // A row that names no line of the classifier is printed after them, as it stands.
                                  "5|Свой показатель|777||||17||Штука|4"};
    EXPECT_EQ(rows, expected);
}

TEST(ForestReports, PrintARowThatNamesNoRateOfTheKindAsItStands) {
    // Without rates of the kind the table's line stays empty; a row that names a rate of another kind, as a file of
    // another classifier gives it, is printed all the same, and an empty record is not.
    Report form(rate("5", "1", "059", "1"));
    form.setLines({{"1", "5=Другой", "", "", "", "", "", "12", "3", "5"}, {}});
    EXPECT_EQ(form.printed(), QStringList({"Показатели|||||||||", "1|Другой|||||12|3||5"}));
}

TEST(ForestReports, SayWhichClassifierIsMissing) {
    Report form(rate("1", "1", "059"));
    QFile::remove(form.folder.path("XSDSchemes/unitType.xml"));
    form.saveTemplate();
    try {
        form.run();
        ADD_FAILURE() << "printed without the unit types";
    } catch (const EgxException& error) {
        EXPECT_TRUE(error.message().contains("XSDSchemes/unitType.xml")) << error.message();
    }
}

} // namespace kivo::test
