#include "framework/core/files.h"
#include "framework/core/paths.h"
#include "plan/forestry/printed_view/printed_view.h"
#include "platform/office/docx/document.h"
#include "tests/plan/forestry/xml_import/round_trip.h"
#include "tests/plan/print/printed_values.h"

#include <QImage>

// A project of every version with every element that its schema has, as a user gets one: the schema's own sample,
// read into an empty form of its kind and exported. The printed view of the export shows every value that the
// export holds, but those that the table below names with the reason why no paper shows them.

namespace kivo::test {
namespace {

QString sampleOf(const TempFolder& folder, const QString& version, int alternative) {
    const QString schema =
        productPath("XSDSchemes/Forest/xsd/forestDevelopmentProject/" + version + "/forestDevelopmentProject.xsd");
    const ProcessResult made =
        runTool("python3", {sourcePath("tools/schema-sample"), schema, "forestDevelopmentProject", "--alternative",
                            QString::number(alternative), "--set", "serviceInfo/version=" + version});
    EXPECT_EQ(made.exitCode, 0) << made.errors.toStdString();
    return folder.write("sample.xml", made.output);
}

const std::vector<Unprinted>& unprinted() {
    static const std::vector<Unprinted> table = {
        {"/forestDevelopmentProject/serviceInfo/.*", "the file's service block: its maker, format and id"},
        {".*/row/image/(id|name)", "a picture's file, printed as the picture"},
    };
    return table;
}

// A version and the alternative of the sample's choices (an organisation, a person, an entrepreneur; a perpetual
// term or one of years).
using Sample = std::pair<const char*, int>;
class EveryValuePrinted : public testing::TestWithParam<Sample> {};

// A classifier's code is printed as the name beside it; a perpetual term in words.
QStringList printedAs(const XmlValue& value) {
    if (value.path.endsWith("/@id") && !value.attributes.value("name").isEmpty())
        return {value.attributes.value("name")};
    if ((value.path.endsWith("/usePeriod/unlimited") || value.path.endsWith("/usePeriod/perpetual")) &&
        value.value == "true")
        return {"бессрочный"};
    return {};
}

TEST_P(EveryValuePrinted, FromTheSampleOfItsSchema) {
    const QString version = GetParam().first;
    const QString kind = version >= "4.6" ? "ForestDevelopmentProject46" : "ForestDevelopmentProject";
    const TempFolder work;
    ScriptedUi ui;
    std::unique_ptr<Document> form = emptyForm(kind, work, ui);
    const forest::ImportResult imported = forest::ImportForestXML(*form, sampleOf(work, version, GetParam().second));
    ASSERT_TRUE(imported.imported) << imported.messages.join('\n').toStdString();
    const ExportResult exported = exportDocument(*form, {}, ui);
    ASSERT_TRUE(FileExists(exported.document)) << exported.errors.join('\n').toStdString();
    // The pictures that the texts name, in the work folder where the print finds them: each is printed.
    const XmlDocument project = XmlDocument::load(exported.document);
    const std::vector<XmlNode> pictures = project.root().select("//*[local-name()='image']/*[local-name()='name']");
    for (const XmlNode& name : pictures) {
        QImage picture(40, 20, QImage::Format_RGB32);
        picture.fill(Qt::darkGreen);
        ASSERT_TRUE(picture.save(ExtractFilePath(exported.document) + name.text(), "PNG")) << name.text().toStdString();
    }
    const forest_print::PrintedView view =
        forest_print::MakePol(exported.document, *form, productPath("XSDSchemes/Forest/Шаблоны/ПроверкаПОЛ.dot"));
    ASSERT_TRUE(FileExists(view.pdf)) << view.messages.join('\n').toStdString();
    EXPECT_EQ(docx::Document::load(view.docx).pictures().size(), pictures.size());
    const PrintedValues printed = valuesMissingFromPrint(exported.document, view.pdf, unprinted(), {.more = printedAs});
    std::cout << version.toStdString() << ": " << printed.summary().toStdString() << "\n";
    EXPECT_TRUE(printed.missing.empty()) << printed.missingText().toStdString();
}

INSTANTIATE_TEST_SUITE_P(Versions, EveryValuePrinted,
                         testing::Values(Sample{"4.1", 0}, Sample{"4.2", 1}, Sample{"4.3", 2}, Sample{"4.4", 1},
                                         Sample{"4.5", 2}, Sample{"4.6", 0}, Sample{"4.7", 1}),
                         [](const auto& info) { return QString(info.param.first).remove('.').toStdString(); });

} // namespace
} // namespace kivo::test
