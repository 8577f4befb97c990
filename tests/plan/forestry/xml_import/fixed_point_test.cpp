#include "framework/core/paths.h"
#include "plan/document/storage/data_file.h"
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

namespace kivo::test {
namespace {

QString projectKind(const QString& version) {
    return version >= "4.6" ? "ForestDevelopmentProject46" : "ForestDevelopmentProject";
}

/// A project of every table, both rows of each, from a sample of our schema of the version read into an empty form:
/// our own export of it.
QString ourProject(const TempFolder& folder, const QString& version, int alternative) {
    const QString schema = productPath(
        QString("XSDSchemes/Forest/xsd/forestDevelopmentProject/%1/forestDevelopmentProject.xsd").arg(version));
    const QString file = sample(folder, schema, "forestDevelopmentProject", alternative, version);
    const TempFolder work;
    ScriptedUi ui;
    std::unique_ptr<Document> form = emptyForm(projectKind(version), work, ui);
    EXPECT_TRUE(forest::ImportForestXML(*form, file).imported) << version.toStdString();
    const ExportResult exported = exportDocument(*form, {}, ui);
    EXPECT_TRUE(FileExists(exported.document)) << version.toStdString() << exported.errors.join('\n').toStdString();
    const QString ours = folder.path(QString("ours-%1-%2.xml").arg(version).arg(alternative));
    copyFile(exported.document, ours);
    return ours;
}

// Our export of a full project of each version, flat rows and grouped ones, loaded again: nothing of it is named as
// unread, and it is exported again into the same file, table numbers and all; saved as a data file and opened again,
// it is still the same.
TEST(ForestXmlImport, OurFullProjectOfEveryVersionIsAFixedPoint) {
    const TempFolder folder;
    for (const char* version : {"4.1", "4.2", "4.3", "4.4", "4.5", "4.6", "4.7"})
        for (int alternative = 0; alternative < 3; ++alternative) {
            const std::string where = std::string(version) + " alternative " + std::to_string(alternative);
            const QString ours = ourProject(folder, version, alternative);
            const TempFolder work;
            ScriptedUi ui;
            std::unique_ptr<Document> form = emptyForm(projectKind(version), work, ui);
            const forest::ImportResult imported = forest::ImportForestXML(*form, ours);
            ASSERT_TRUE(imported.imported) << where;
            EXPECT_EQ(imported.notRead.join(' '), "") << where;
            EXPECT_EQ(imported.messages.value(imported.messages.size() - 1), everythingRead) << where;
            const ExportResult again = exportDocument(*form, {}, ui);
            ASSERT_TRUE(FileExists(again.document)) << where << again.errors.join('\n').toStdString();
            const QString a = canonicalWithoutGuid(ours);
            EXPECT_EQ(numbersDiffer(tableNumbers(ours), tableNumbers(again.document)), "") << where;
            EXPECT_EQ(canonicalWithoutGuid(again.document), a)
                << where << " " << firstDifference(a, canonicalWithoutGuid(again.document));

            std::unique_ptr<Document> reopened = emptyForm(projectKind(version), work, ui);
            ASSERT_TRUE(LoadFromXML(*reopened, work.write("saved.xml", WriteToXML(*form)), ui, DataRole::Sample));
            const ExportResult saved = exportDocument(*reopened, {}, ui);
            ASSERT_TRUE(FileExists(saved.document)) << where;
            EXPECT_EQ(canonicalWithoutGuid(saved.document), a) << where << " saved";
        }
}

// A project loaded over another replaces all of it: the form then writes what the second alone gives it, with none
// of the first's table numbers, sections or kinds of use.
TEST(ForestXmlImport, AProjectLoadedOverAnotherKeepsNothingOfTheFirst) {
    const TempFolder folder;
    Example example("ForestDevelopmentProject");
    LoadForestrys(example.document());
    example.document().setValue("/forestDevelopmentProject/version", "4.2");
    const ExportResult shipped = exportDocument(example.document(), {}, example.ui);
    ASSERT_TRUE(FileExists(shipped.document)) << shipped.errors.join('\n').toStdString();
    const QString small = folder.path("example-4.2.xml");
    copyFile(shipped.document, small);
    const QString full42 = ourProject(folder, "4.2", 0), full41 = ourProject(folder, "4.1", 1);
    const struct {
        QString first, second;
        QString kind = "ForestDevelopmentProject";
    } cases[] = {{full42, small},
                 {small, full41},
                 {full42, full41},
                 {ourProject(folder, "4.7", 1), ourProject(folder, "4.6", 0), "ForestDevelopmentProject46"}};
    for (const auto& [first, second, kind] : cases) {
        const std::string where = (ExtractFileName(first) + " " + ExtractFileName(second)).toStdString();
        const TempFolder work;
        ScriptedUi ui;
        std::unique_ptr<Document> alone = emptyForm(kind, work, ui);
        ASSERT_TRUE(forest::ImportForestXML(*alone, second).imported) << where;
        const QString expected = work.path("alone.xml");
        copyFile(exportDocument(*alone, {}, ui).document, expected);

        std::unique_ptr<Document> form = emptyForm(kind, work, ui);
        ASSERT_TRUE(forest::ImportForestXML(*form, first).imported) << where;
        ASSERT_TRUE(forest::ImportForestXML(*form, second).imported) << where;
        const ExportResult over = exportDocument(*form, {}, ui);
        ASSERT_TRUE(FileExists(over.document)) << where << over.errors.join('\n').toStdString();
        EXPECT_EQ(numbersDiffer(tableNumbers(expected), tableNumbers(over.document)), "") << where;
        const QString a = canonicalWithoutGuid(expected), b = canonicalWithoutGuid(over.document);
        EXPECT_EQ(b, a) << where << " " << firstDifference(a, b);
    }
}

} // namespace
} // namespace kivo::test
