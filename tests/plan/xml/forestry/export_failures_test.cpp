#include "framework/core/files.h"
#include "plan/xml/export.h"
#include "tests/plan/xml/written.h"

namespace kivo::test {
namespace {

const QString reproduction = "/forestReproduction/reproduction";
const QString success = "Экспорт в XML успешно завершен.";

/// A reproduction report that writes into a work folder of its own, with a schema that takes any content.
class Report : public TestDocument {
public:
    explicit Report(const QStringList& columns) : TestDocument(Later(), "Forest/Reports/ForestReproduction.xml") {
        schemaFile("Test.xsd", "<xs:schema xmlns:xs='http://www.w3.org/2001/XMLSchema'>"
                               "<xs:element name='forestReproduction'><xs:complexType><xs:sequence>"
                               "<xs:any processContents='skip' minOccurs='0' maxOccurs='unbounded'/></xs:sequence>"
                               "</xs:complexType></xs:element></xs:schema>");
        folder.write("XSDSchemes/reportRate.xml", "<R><Row id='7' unitTypeId='2' codeLine='101'/></R>");
        folder.write("XSDSchemes/unitType.xml", "<R><Row id='2' name='Гектар'/></R>");
        build(package("<Item Caption='Страница'>" + section(workPath + grid(reproduction, columns)) + "</Item>",
                      "<Consts><Const XPath='/forestReproduction/@xmlns:ns1' CalcType='ctFixed' Source='urn:c'/>"
                      "</Consts><XMLDocument PrimaryXSDNodeName='/forestReproduction' MainFilePrefix='report'>"
                      "<SkipItem Source='/forestReproduction/@xmlns:ns1' Const='true'/>"
                      "<reproduction Source='" +
                          reproduction + "' Style='stReproduction'/></XMLDocument>"));
        (*this)->setWorkFolder(work.path());
        (*this)->setCell(reproduction + "/row/reportRate", 0, Cell("7=Посадка"));
    }

    ExportResult run() { return exportDocument(**this, {}, ui); }

    TempFolder work;
};

const QStringList columns{"row/numberLine", "row/reportRate",          "row/codeLine",    "row/unitType",
                          "row/tree",       "row/noSubFor ctCheckBox", "row/subforestry", "row/tract",
                          "row/quarter",    "row/taxationUnit",        "row/value",       "row/note"};

TEST(ForestExportFailures, TheRunEndsNamingTheFileOrColumnAndTheOldDocumentStays) {
    const std::pair<const char*, std::function<void(Report&)>> cases[] = {
        {"reportRate.xml", [](Report& report) { QFile::remove(report.folder.path("XSDSchemes/reportRate.xml")); }},
        {"unitType.xml", [](Report& report) { report.folder.write("XSDSchemes/unitType.xml", "<R><Row"); }},
    };
    for (const auto& [named, damage] : cases) {
        Report report(columns);
        const ExportResult first = report.run();
        ASSERT_EQ(first.message(), success);
        const QByteArray written = readFile(first.document);
        const QStringList files = listFiles(report.work.path());
        damage(report);
        const ExportResult second = report.run();
        EXPECT_NE(second.message(), success);
        EXPECT_THAT(second.message(), HasText(named));
        EXPECT_EQ(second.document, "");
        EXPECT_EQ(readFile(first.document), written) << named;
        EXPECT_EQ(listFiles(report.work.path()), files) << named;
    }

    Report lacking(QStringList(columns).replaceInStrings("row/value", "row/amount"));
    const ExportResult result = lacking.run();
    EXPECT_THAT(result.message(), HasText("нет столбца \"row/value\""));
    EXPECT_TRUE(listFiles(lacking.work.path()).isEmpty());
}

} // namespace
} // namespace kivo::test
