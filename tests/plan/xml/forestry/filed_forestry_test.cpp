#include "plan/document/check/check.h"
#include "tests/plan/forestry/xml_import/round_trip.h"

// Files that we did not write, loaded into a usage report: each row's forestry is filed as the file gave it, or the
// check names the row; no row is filed with a forestry of empty names.

namespace kivo::test {
namespace {

/// The forestry of each row's location in a table, "id name", in row order; empty for a row without one.
QStringList forestries(const XmlDocument& file, const QString& table) {
    QStringList found;
    for (const XmlNode& row : file.root().select(QString("*[local-name()='%1']/*[local-name()='row']").arg(table))) {
        const std::vector<XmlNode> forestry = row.select("*[local-name()='location']/*[local-name()='forestry']");
        found << (forestry.empty() ? QString() : forestry.front().attr("id") + ' ' + forestry.front().attr("name"));
    }
    return found;
}

TEST(FiledForestry, AFilesForestryIsFiledAsItStandsOrTheCheckNamesTheRow) {
    SKIP_WITHOUT_AGENCY_DATA();
    const TempFolder schemas, work;
    const QString agency = agencyForestSchemas(schemas);
    const ProcessResult sample =
        runTool("python3", {sourcePath("tools/schema-sample"), agency + "/forestUsageReport/3.2/forestUsageReport.xsd",
                            "forestUsageReport", "--alternative", "0"});
    ASSERT_EQ(sample.exitCode, 0) << sample.errors.toStdString();
    // The file's tables and the report's that take them.
    using Tables = std::vector<std::pair<const char*, const char*>>;
    const Tables own{
        {"woodHarvesting", "woodHarvesting"}, {"notWoodHarvesting", "notWoodHarvesting"}, {"measure", "measure"}};
    const Tables declaration{{"harvestingWood", "woodHarvesting"},
                             {"harvestingObject", "measure"},
                             {"otherUsageTypes", "notWoodHarvesting"}};
    const std::pair<QString, Tables> files[] = {{work.write("report32.xml", sample.output), own},
                                                {agencyPath("documents/ForestDeclaration.xml"), declaration}};
    for (const auto& [file, tables] : files) {
        SCOPED_TRACE(file.toStdString());
        ScriptedUi ui;
        std::unique_ptr<Document> form = emptyForm("ForestUsageReport", work, ui);
        ASSERT_TRUE(forest::ImportForestXML(*form, file).imported);
        const CheckReport check = TestControls(*form);
        const ExportResult exported = exportDocument(*form, {}, ui);
        ASSERT_TRUE(FileExists(exported.document)) << exported.errors.join('\n').toStdString();
        const XmlDocument given = XmlDocument::load(file), filed = XmlDocument::load(exported.document);
        int rows = 0;
        for (const auto& [from, into] : tables) {
            const QStringList expected = forestries(given, from), written = forestries(filed, into);
            ASSERT_EQ(written.size(), expected.size()) << from;
            for (int row = 0; row < written.size(); ++row, ++rows) {
                if (written[row] == expected[row])
                    continue;
                EXPECT_EQ(written[row], "") << from << " row " << row + 1 << ": another forestry is filed";
                const bool named = std::ranges::any_of(check.findings, [&](const CheckFinding& finding) {
                    return finding.control && finding.control->XSDPath.endsWith(QString("/") + into) &&
                           finding.text.contains(QString::fromUtf8("строка %1,").arg(row + 1)) &&
                           finding.text.contains(QString::fromUtf8("нет в списке лесничеств"));
                });
                EXPECT_TRUE(named) << from << " row " << row + 1
                                   << " without its forestry is not named: " << check.lines().join('\n').toStdString();
            }
        }
        EXPECT_GT(rows, 2);
    }
}

} // namespace
} // namespace kivo::test
