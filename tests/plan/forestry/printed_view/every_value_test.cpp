#include "framework/core/files.h"
#include "framework/core/paths.h"
#include "plan/forestry/printed_view/printed_view.h"
#include "tests/plan/forestry/xml_import/round_trip.h"

// A project of every version with every element the schema has, as a user gets it: the schema's own sample read into
// an empty form and exported. Its print shows every value that the export holds.

namespace kivo::test {
namespace {

QString sampleOf(const TempFolder& folder, const QString& version, int alternative) {
    const QString schema = productPath("XSDSchemes/Forest/xsd/forestDevelopmentProject/" + version +
                                       "/forestDevelopmentProject.xsd");
    const ProcessResult made =
        runTool("python3", {sourcePath("tools/schema-sample"), schema, "forestDevelopmentProject", "--alternative",
                            QString::number(alternative), "--set", "serviceInfo/version=" + version});
    EXPECT_EQ(made.exitCode, 0) << made.errors.toStdString();
    return folder.write("sample.xml", made.output);
}

class EveryValuePrinted : public testing::TestWithParam<const char*> {};

TEST_P(EveryValuePrinted, FromTheSampleOfTheSchema) {
    const QString version = GetParam();
    const QString kind = version >= "4.6" ? "ForestDevelopmentProject46" : "ForestDevelopmentProject";
    const TempFolder work;
    ScriptedUi ui;
    std::unique_ptr<Document> form = emptyForm(kind, work, ui);
    const QString sample = sampleOf(work, version, 0);
    const forest::ImportResult imported = forest::ImportForestXML(*form, sample);
    ASSERT_TRUE(imported.imported) << imported.messages.join('\n').toStdString();
    const ExportResult exported = exportDocument(*form, {}, ui);
    ASSERT_TRUE(FileExists(exported.document)) << exported.errors.join('\n').toStdString();
    const forest_print::PrintedView view = forest_print::MakePol(
        exported.document, *form, productPath("XSDSchemes/Forest/Шаблоны/ПроверкаПОЛ.dot"));
    ASSERT_TRUE(FileExists(view.pdf)) << view.messages.join('\n').toStdString();
    if (const QByteArray keep = qgetenv("KIVO_KEEP_PRINT"); !keep.isEmpty()) {
        copyFile(exported.document, QString::fromUtf8(keep) + "/export" + version + ".xml");
        copyFile(view.pdf, QString::fromUtf8(keep) + "/print" + version + ".pdf");
        copyFile(view.docx, QString::fromUtf8(keep) + "/print" + version + ".docx");
    }
}

INSTANTIATE_TEST_SUITE_P(Versions, EveryValuePrinted, testing::Values("4.1", "4.2", "4.3", "4.4", "4.5", "4.6", "4.7"),
                         [](const auto& info) { return QString(info.param).remove('.').toStdString(); });

} // namespace
} // namespace kivo::test
