#include "plan/xml/forestry/declaration_tables.h"
#include "tests/plan/xml/forestry/forest_form.h"

namespace kivo::test {
namespace {

using namespace kivo::forest;

const QString harvesting = "/forestDeclaration/harvestingWood";
const QString header = field("ctTextEdit", "/forestDeclaration/header/forestry");

TEST(HarvestingWood, ForestAndOutsideRowsWithTheirPrefixes) {
    const std::pair<const char*, const char*> kinds[] = {{"Forest/ForestDeclaration44.xml", "ns1:"},
                                                         {"Forest/ForestDeclaration.xml", "ct:"}};
    for (const auto& [kind, prefix] : kinds) {
        ForestForm form(header + grid(harvesting, harvestingColumns), kind);
        form->setValue("/forestDeclaration/header/forestry", "7=Северное");
        form.rows(harvesting,
                  {{"1", "3", "11=Лесное", "", "12", "", "", "", "1.5", "сплошная", "1=Главная", "", "2=Сосна", "", ""},
                   {"2", "4", "", "", "", "", "true", "50:1:2", "2", "", "", "", "", "5=Тонна", "7"}});
        EXPECT_EQ(form.write(WriteHarvestingWood, Format("<n Source='%s'/>", harvesting)),
                  QString("<row><location><P:forestry id='7' name='Северное'/><P:subforestry id='11' name='Лесное'/>"
                          "<P:quarter>12</P:quarter><P:taxationUnit/><P:cuttingArea>3</P:cuttingArea></location>"
                          "<area>1.5</area><formCutting>сплошная</formCutting><typeCutting id='1' name='Главная'/>"
                          "<tree id='2' name='Сосна'/><unitType id='113' name='Кубический метр'/><volume/>"
                          "</row><row><location><P:cadastralNumber>50:1:2</P:cadastralNumber></location><area>2</area>"
                          "<unitType id='5' name='Тонна'/><volume>7</volume></row>")
                      .replace("P:", prefix));
    }
}

TEST(HarvestingWood, AUsageReportHasItsOwnHeaderAndAMissingColumnIsNamed) {
    const QString report = "/forestUsageReport/harvestingWood";
    ForestForm form(grid(report, harvestingColumns), "Forest/ForestUsageReport.xml");
    form.rows(report, {{"1", "", "11=Лесное"}});
    EXPECT_EQ(form.write(WriteHarvestingWood, Format("<n Source='%s'/>", report)).section("</location>", 0, 0),
              "<row><location><ns1:subforestry id='11' name='Лесное'/><ns1:quarter/><ns1:taxationUnit/>"
              "<ns1:cuttingArea/>");

    ForestForm lacking(grid(harvesting, harvestingColumns.mid(0, 12)));
    lacking.rows(harvesting, {{"1"}});
    EXPECT_EQ(lacking.failure(WriteHarvestingWood, Format("<n Source='%s'/>", harvesting)),
              "В таблице «Раздел» нет столбца «tree»; XML не сформирован.");
}

const QString objects = "/forestDeclaration/harvestingObject";
const QString otherObjects = "/forestDeclaration/otherUsageObjects";
const QString otherTypes = "/forestDeclaration/otherUsageTypes";
const QStringList objectColumns = QStringList{"row/object", "row/objectNumber", "row/measure"} + wideColumns.mid(2) +
                                  QStringList{"row/cutting/area", "row/cutting/formCutting", "row/cutting/typeCutting",
                                              "row/cutting/farm", "row/cutting/tree",        "row/cutting/volume"};

TEST(DeclarationObjects, NumbersAreasAndCuttingOfEachTable) {
    ForestForm form(header + grid(objects, objectColumns) + grid(otherObjects, objectColumns));
    // A number longer than the schema takes is filed whole, as the check names it: nothing typed is cut. An empty form
    // of cutting is left out, for the schema's check to name, and no form is filed that nobody chose.
    const QString sixty = "123456789012 " + QString(47, 'x');
    const std::vector<QStringList> rows{
        {"1=Дорога", sixty, "2=Строительство", "", "", "", "", "true", "", "3", "1", "", "Вырубка", "", "", "5"},
        {"1=Дорога", QString(60, '7'), "", "", "", "", "", "", "", "2.123456", "", "", "", "", "", ""},
        {"1=Дорога", "а\nб", "", "", "", "", "", "", "", "abc", "0.5", "", "", "", "", ""}};
    form.rows(objects, rows);
    form.rows(otherObjects, rows);
    EXPECT_EQ(
        form.write(WriteHarvestingObject, Format("<n Source='%s'/>", objects)),
        "<row><object id='1' name='Дорога'/><objectNumber>" + sixty +
            "</objectNumber>"
            "<measure id='2' name='Строительство'/><location/><area>3</area><cutting><area>1</area>"
            "<typeCutting id='Вырубка' name='Вырубка'/>"
            "<volume>5</volume></cutting></row>"
            "<row><object id='1' name='Дорога'/><objectNumber>" +
            QString(60, '7') +
            "</objectNumber><location><ct:quarter/><ct:taxationUnit/></location>"
            "<area>2.123456</area></row>"
            "<row><object id='1' name='Дорога'/><objectNumber>а б</objectNumber><location><ct:quarter/><ct:taxationUnit/></location><area>abc</area>"
            "<cutting><area>0.5</area><volume/></cutting></row>");
    EXPECT_TRUE(form.errors.isEmpty());

    // The other objects pad their areas to four decimals, and keep the more that are typed; a cutting area alone opens
    // the cutting.
    const QString written = form.write(WriteOtherUsageObjects, Format("<n Source='%s'/>", otherObjects));
    form.output.root().select("//location")[0].remove();
    EXPECT_EQ(form.values("row/area | row/cutting/area"), "3.0000 1.0000 2.123456 abc 0.5000");
    // An empty form of cutting or farm is left out: the schema takes only the names of their lists.
    EXPECT_EQ(form.names("row[1]/cutting/*"), "area typeCutting volume");
    EXPECT_EQ(form.values("row/cutting/typeCutting/@id"), "");
    EXPECT_EQ(form.names("row[3]/cutting/*"), "area volume");
    EXPECT_EQ(form.errors,
              QStringList{"Таблица «Раздел», строка 3, столбец «/forestDeclaration/otherUsageObjects/row/area»: «abc» "
                          "не число; в XML записано как есть."});
    EXPECT_FALSE(written.contains("<formCutting/>") || written.contains("<farm/>"));

    form->settings.checkOther = false;
    EXPECT_EQ(form.write(WriteOtherUsageObjects, Format("<n Source='%s'/>", otherObjects)), "");
}

TEST(DeclarationObjects, OtherUsageTypesOpenTheCuttingByAnyOfItsCells) {
    ForestForm form(header + grid(otherTypes, {"row/location/subforestry", "row/location/tract", "row/location/quarter",
                                               "row/location/taxationUnit", "row/area", "row/resource", "row/unitType",
                                               "row/volume", "row/cutting/area", "row/cutting/formCutting",
                                               "row/cutting/typeCutting", "row/cutting/farm", "row/cutting/tree",
                                               "row/cutting/volume"}));
    form.rows(otherTypes, {{"", "", "1", "2", "3", "4=Грибы", "", "", "1.25"},
                           {"", "", "", "", "", "", "", "", "", "", "Рубка", "", "", "8"},
                           {"", "", "", "", "", "", "", "", "", "Сплошная"}});
    form.write(WriteOtherUsageTypes, Format("<n Source='%s'/>", otherTypes));
    // A cutting area or a form of cutting without a volume is filed all the same: the schema check then names the
    // missing volume.
    EXPECT_EQ(form.names("row[1]/*"), "location area resource volume cutting");
    EXPECT_EQ(form.values("row[1]/cutting/area | row[3]/cutting/formCutting"), "1.2500 Сплошная");
    // An empty area or volume is no 0 that nobody typed.
    EXPECT_EQ(form.values("row/volume | row/area"), "3.0000     ");
    EXPECT_EQ(form.values("row/cutting/volume"), " 8 ");
    EXPECT_EQ(form.names("row[2]/cutting/*"), "area typeCutting volume");
    EXPECT_EQ(form.values("row[2]/cutting/typeCutting/@*"), "Рубка");
}

} // namespace
} // namespace kivo::test
