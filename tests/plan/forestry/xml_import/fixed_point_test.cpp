#include "tests/plan/forestry/xml_import/round_trip.h"

// Our own export is a fixed point of the import: each shipped example, in each version that its form writes, read
// back says that all of the file was read, and is exported again into the same file, but for the guid it stamps anew.

namespace kivo::test {
namespace {

TEST(ForestXmlImport, EveryShippedExampleInEveryVersionIsAFixedPointOfExportAndImport) {
    const struct {
        const char* kind;
        std::vector<const char*> versions; // of a project; empty for a form of one version
    } kinds[] = {
        {"ForestDevelopmentProject", {"4.1", "4.2", "4.3", "4.4", "4.5"}},
        {"ForestDevelopmentProject46", {"4.6", "4.7"}},
        {"ForestDeclaration", {}},
        {"ForestDeclaration44", {}},
        {"ForestUsageReport", {}},
        {"ForestFireSecurity", {}},
        {"ForestProtection", {}},
        {"ForestReproduction", {}},
    };
    for (const auto& [kind, versions] : kinds)
        for (const char* version : versions.empty() ? std::vector<const char*>{nullptr} : versions) {
            const std::string where = std::string(kind) + " " + (version ? version : "");
            Example example(kind);
            LoadForestrys(example.document());
            if (version)
                example.document().setValue("/forestDevelopmentProject/version", version);
            const ExportResult first = exportDocument(example.document(), {}, example.ui);
            ASSERT_TRUE(FileExists(first.document)) << where << first.errors.join('\n').toStdString();
            const QString file = example.folder.path("first.xml");
            copyFile(first.document, file);

            const ExportResult second = importedAndExported(kind, file, example.folder, where);
            ASSERT_TRUE(FileExists(second.document)) << where;
            const QString a = canonicalWithoutGuid(file), b = canonicalWithoutGuid(second.document);
            EXPECT_GT(a.size(), 2000) << where;
            EXPECT_EQ(b, a) << where << " " << firstDifference(a, b);
        }
}

// A form with nothing typed in its tables goes out and comes back as it was; a report's lines that hold one empty
// record, as a new form's do, write no row for it.
TEST(ForestXmlImport, AReportWithEmptyTablesIsAFixedPointToo) {
    const struct {
        const char* kind;
        const char* lines; // the report's lines, which keep one empty record
    } kinds[] = {{"ForestUsageReport", nullptr},
                 {"ForestDeclaration", nullptr},
                 {"ForestFireSecurity", "/forestFireSecurity/fireSecurity"},
                 {"ForestProtection", "/forestProtection/protection"},
                 {"ForestReproduction", "/forestReproduction/reproduction"}};
    for (const auto& [kind, lines] : kinds) {
        Example example(kind);
        LoadForestrys(example.document());
        for (TComplexControl* control : example.document().controls())
            if (Table* table = control->table(); table && control->XSDgr) {
                table->setRowCount(0);
                if (lines && control->XSDPath == lines)
                    table->setRowCount(1);
            }
        const ExportResult first = exportDocument(example.document(), {}, example.ui);
        ASSERT_TRUE(FileExists(first.document)) << kind << first.errors.join('\n').toStdString();
        const QString file = example.folder.path("first.xml");
        copyFile(first.document, file);
        if (lines) {
            const XmlDocument written = XmlDocument::load(file);
            EXPECT_TRUE(written.root().select("//*[local-name()='row']").empty()) << kind << ": a row is invented";
        }
        const ExportResult second = importedAndExported(kind, file, example.folder, kind);
        ASSERT_TRUE(FileExists(second.document)) << kind;
        const QString a = canonicalWithoutGuid(file), b = canonicalWithoutGuid(second.document);
        EXPECT_EQ(b, a) << kind << " " << firstDifference(a, b);
    }
}

} // namespace
} // namespace kivo::test
