#include "plan/xml/forestry/schemes_attachments.h"
#include "tests/plan/xml/forestry/forest_form.h"

namespace kivo::test {
namespace {

using namespace kivo::forest;

const QString schemes = "/forestDeclaration/schemeHarvestingWood";
const QString objectSchemes = "/forestDeclaration/schemeObject";
const QStringList schemeColumns{"row/npp",
                                "row/includePlace ctCheckBox",
                                "row/location/noForest ctCheckBox",
                                "row/location/cadastralNumber",
                                "row/location/subforestry",
                                "row/location/tract",
                                "row/location/quarter",
                                "row/location/taxationUnit",
                                "row/scale",
                                "row/fileId ctOpenDialog"};

TEST(Schemes, PlacesScalesAndFilesBelowTheWorkFolder) {
    ForestForm form(field("ctTextEdit", "/forestDeclaration/header/forestry") + grid(schemes, schemeColumns));
    const QString work = form.folder.path("Работа") + "/";
    form.folder.write("Работа/schemes/map1.pdf", "%PDF");
    form->setWorkFolder(work);
    form->setValue("/forestDeclaration/header/forestry", "7=Северное");
    form.rows(schemes, {{"1", "", "", "", "11=Лесное", "", "", "", "1:10000", work + "schemes/map1.pdf"},
                        {"2", "true", "true", "50:1", "", "", "", "", "", work.toUpper() + "schemes/map1.pdf"},
                        {"3", "true", "", "", "", "", "12", "", "", "/elsewhere/" + work + "map.pdf"}});
    EXPECT_EQ(form.write(WriteSchemeHarvestingWood, Format("<n Source='%s'/>", schemes)),
              "<row><scale>1:10000</scale><fileID>schemes/map1.pdf</fileID></row>"
              "<row><location><ct:cadastralNumber>50:1</ct:cadastralNumber></location>"
              "<fileID>schemes/map1.pdf</fileID></row>"
              "<row><location><ct:forestry id='7' name='Северное'/><ct:quarter>12</ct:quarter><ct:taxationUnit/>"
              "</location><fileID>/elsewhere/" +
                  work + "map.pdf</fileID></row>");
}

// A scheme names its picture as the attachments name the same file: a file that a package brought by the id that it
// gave, one that the user attached by its path, in both places.
TEST(Schemes, ASchemeNamesItsPictureAsTheAttachmentsNameIt) {
    const QString files = "/forestDeclaration/attachments";
    ForestForm form(grid(schemes, schemeColumns) + grid(files, {"file/name ctOpenDialog", "file/id", "file/title"}));
    const QString work = form.folder.path("Работа") + "/";
    form->setWorkFolder(work);
    const QString id = "2c422e35-d358-11eb-beb7-b42e99889cd8";
    form.rows(files, {{work + "files/" + id + ".jpg", id, "06b4d52a8a4a.jpg"}, {work + "схемы/план.png"}});
    form.rows(schemes, {{"1", "", "", "", "", "", "", "", "", work + "files/" + id + ".jpg"},
                        {"2", "", "", "", "", "", "", "", "", "схемы/план.png"},
                        {"3", "", "", "", "", "", "", "", "", work + "other.png"}});
    TObjXML run(*form, form.ui, {});
    form.write(run, WriteSchemeHarvestingWood, Format("<n Source='%s'/>", schemes));
    EXPECT_EQ(form.values("row/fileID"), id + " схемы/план.png other.png");
    form.write(run, WriteAttachments, Format("<n Source='%s'/>", files));
    EXPECT_EQ(form.values("file/ct:id"), id + " схемы/план.png");
    // The package takes the picture where it lies, not by its id.
    EXPECT_EQ(run.attachedFiles[id], "files/" + id + ".jpg");
}

TEST(Schemes, AReforestationProjectTakesItsOwnForestry) {
    const QString place = "/forestReforestation/conditionsLocationForestArea/location/forestry";
    const QString source = "/forestReforestation/schemeObject";
    ForestForm form(field("ctTextEdit", place) + grid(source, schemeColumns), "Forest/ForestReforestation.xml");
    form->setValue(place, "3=Восточное");
    form.rows(source, {{"1", "true"}});
    form.write(WriteSchemeObject, Format("<n Source='%s'/>", source));
    EXPECT_EQ(form.values("row/location/ct:forestry/@*"), "3 Восточное");
}

TEST(Attachments, PrefixesByDocumentAndExtensions) {
    const std::tuple<const char*, const char*, const char*> cases[] = {
        {"Forest/ForestDeclaration44.xml", "/forestDeclaration/attachments", "ns1:"},
        {"Forest/ForestDeclaration.xml", "/forestDeclaration/attachments", "ct:"},
        {"Forest/ForestDevelopmentProject47.xml", "/forestDevelopmentProject/attachments", "ns0:"},
        {"Forest/ForestUsageReport.xml", "/forestUsageReport/attachments", "ns1:"},
        {"Forest/Other.xml", "/other/attachments", ""}};
    for (const auto& [kind, source, prefix] : cases) {
        ForestForm form(grid(source, {"file/name ctOpenDialog"}), kind);
        form.rows(source, {{"/plan/Схемы/карта.v1.pdf"}, {""}, {"/plan/readme"}});
        EXPECT_EQ(form.write(WriteAttachments, Format("<n Source='%s'/>", source)),
                  QString("<file><P:id>Схемы/карта.v1.pdf</P:id><P:name>Схемы/карта.v1.pdf</P:name>"
                          "<P:extension>pdf</P:extension></file><file/><file><P:id>readme</P:id><P:name>readme</P:name>"
                          "<P:extension/></file>")
                      .replace("P:", prefix));
    }
}

TEST(UsePeriod, TheFirstRowOrEmptyCells) {
    const QString source = "/forestDeclaration/usePeriod";
    ForestForm form(grid(source, {"perpetual ctCheckBox", "years", "months", "days"}));
    const QString node = Format("<n Source='%s'/>", source);
    form.rows(source, {{"true", "5", "", "10"}});
    EXPECT_EQ(form.write(WriteUsePeriod, node),
              "<ns1:perpetual>true</ns1:perpetual><ns1:amountYears>5</ns1:amountYears><ns1:amountMonths>0"
              "</ns1:amountMonths><ns1:amountDays>10</ns1:amountDays>");
    // A term that nobody gave is left out: no record, or one of blank cells.
    for (const QStringList& row : {QStringList(), QStringList{"", " ", "", ""}}) {
        form.rows(source, row.isEmpty() ? std::vector<QStringList>{} : std::vector<QStringList>{row});
        EXPECT_EQ(form.write(WriteUsePeriod, node), "") << row.join('|').toStdString();
    }
    form.rows(source, {{"true"}});
    EXPECT_EQ(form.write(WriteUsePeriod, node),
              "<ns1:perpetual>true</ns1:perpetual><ns1:amountYears>0</ns1:amountYears><ns1:amountMonths>0"
              "</ns1:amountMonths><ns1:amountDays>0</ns1:amountDays>");
    // A whole number of any length is filed as typed, and one that is none as well, for the check to name.
    form.rows(source, {{"", "12345678901234567890", "007", "1.5"}});
    EXPECT_EQ(form.write(WriteUsePeriod, node),
              "<ns1:perpetual>false</ns1:perpetual><ns1:amountYears>12345678901234567890</ns1:amountYears>"
              "<ns1:amountMonths>7</ns1:amountMonths><ns1:amountDays>1.5</ns1:amountDays>");
    EXPECT_TRUE(form.errors.isEmpty()) << form.errors.join('\n').toStdString();
}

TEST(DocumentStructure, OnceInARunForEveryNumberedTableWithContent) {
    ForestForm form(grid("/forestDeclaration/harvestingWood", {"row/a"}, "") +
                    field("ctGrid", "/forestDeclaration/otherUsageTypes", "IsNumberedTable='1' Number='2' Section='s2'",
                          columns("/forestDeclaration/otherUsageTypes", {"row/a"})) +
                    field("ctGrid", "/forestDeclaration/coordTable", "IsNumberedTable='1' Number='3'",
                          columns("/forestDeclaration/coordTable", {"row/a"})));
    TComplexControl& numbered = form["/forestDeclaration/otherUsageTypes"];
    ASSERT_TRUE(numbered.IsNumberedTable);
    numbered.XSDgr->setElementsBefore({{0, " Текст "}, {1, "", "/plan/images/map.v2.png"}, {1, "", "/other/pic"}});
    numbered.XSDgr->setElementsAfter({{0, "После"}});
    TObjXML run(*form, form.ui, {});
    const QString node = "<n Source='/forestDeclaration/documentStructure'/>";
    EXPECT_EQ(form.write(run, WriteDocumentStructure, node),
              "<row><id>s2</id><name>Раздел</name><contentBeforeTable><row><text> Текст </text></row><row><image>"
              "<ct:id>images/map.v2</ct:id><ct:name>images/map.v2.png</ct:name><ct:extension>png</ct:extension>"
              "</image></row><row><image><ct:id>/other/pic</ct:id><ct:name>/other/pic</ct:name><ct:extension/></image>"
              "</row></contentBeforeTable><table>otherUsageTypes</table><contentAfterTable><row><text>После</text>"
              "</row></contentAfterTable></row>");
    EXPECT_EQ(form.write(run, WriteDocumentStructure, node), "");
}

} // namespace
} // namespace kivo::test
