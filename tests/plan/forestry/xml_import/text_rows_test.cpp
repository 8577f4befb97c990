#include "framework/core/files.h"
#include "framework/core/paths.h"
#include "framework/core/text.h"
#include "plan/document/model/table.h"
#include "plan/forestry/printed_view/printed_view.h"
#include "platform/office/docx/document.h"
#include "tests/plan/forestry/xml_import/round_trip.h"

#include <QRegularExpression>

// The introduction and the comments of a newer project: rows of texts and pictures that the form keeps in a table.

namespace kivo::test {
namespace {

using Rows = std::vector<std::vector<QString>>;

Rows textsOf(const Document& form, const QString& path) {
    Rows rows;
    if (const Table* table = form.tableByXSDPath(path))
        for (const Row& row : table->rows())
            rows.push_back({V2S(row.at(0)), V2S(row.at(1)), V2S(row.at(2)), V2S(row.at(3))});
    return rows;
}

// A file as another program writes it: the example's export with an introduction and comments put in by hand.
QString withTexts(const QString& exported, const QString& into) {
    QString xml = QString::fromUtf8(readFile(exported));
    const QString image = "<row><ns1:image><ns0:id>files/%1</ns0:id><ns0:name>files/%1.png</ns0:name>"
                          "<ns0:extension>png</ns0:extension></ns1:image></row>";
    const QString introduction = QString::fromUtf8("<introduction><row><ns1:text>Проект составлен по материалам "
                                                   "лесоустройства\n2019 года</ns1:text></row>") +
                                 image.arg("scheme") +
                                 QString::fromUtf8("<row><ns1:text>Второй абзац</ns1:text></row>"
                                                   "</introduction>");
    // A picture named without an extension, which its file gives beside the name.
    const QString comments = QString::fromUtf8("<comments><row><ns1:text>Границы уточнены</ns1:text></row>") +
                             image.arg("plan") +
                             "<row><ns1:image><ns0:id>files/scan</ns0:id><ns0:name>files/scan</ns0:name>"
                             "<ns0:extension>tif</ns0:extension></ns1:image></row></comments>";
    // Where the agency's schema puts them: the introduction before the cadastral number or at the preamble's end, the
    // comments right after the year of the last inventory.
    static const QRegularExpression preambleEnd("(<cadastralNumber>|</preamble>)"),
        year("(<yearForestManagement>[^<]*</yearForestManagement>)");
    xml.replace(xml.indexOf(preambleEnd), 0, introduction);
    xml.replace(year, "\\1" + comments);
    const QString file = joinPath(into, "texts.xml");
    writeFile(file, xml.toUtf8());
    return file;
}

TEST(ForestXmlImport, AnIntroductionAndCommentsOfTextsAndPicturesComeBackAndPrint) {
    const TempFolder schemas, files;
    for (const QString version : {"4.6", "4.7"}) {
        const std::string where = version.toStdString();
        Example example("ForestDevelopmentProject46");
        LoadForestrys(example.document());
        example.document().setValue("/forestDevelopmentProject/version", version);
        const ExportResult first = exportDocument(example.document(), {}, example.ui);
        ASSERT_EQ(first.errors.join('\n'), "") << where;
        const QString file = withTexts(first.document, files.path());
        const QString ours = productPath(
            Format("XSDSchemes/Forest/xsd/forestDevelopmentProject/%s/forestDevelopmentProject.xsd", version));

        const TempFolder work;
        ScriptedUi ui;
        std::unique_ptr<Document> form = emptyForm("ForestDevelopmentProject46", work, ui);
        const forest::ImportResult imported = forest::ImportForestXML(*form, file);
        ASSERT_TRUE(imported.imported) << where << imported.messages.join('\n').toStdString();
        EXPECT_EQ(imported.messages.join('\n'), nameNotInFile + everythingRead) << where;
        const QString text = QString::fromUtf8("Текстовое содержимое"), picture = QString::fromUtf8("Ссылка на файл");
        const Rows introduction = {
            {text, QString::fromUtf8("Проект составлен по материалам лесоустройства\n2019 года"), "", ""},
            {picture, "", form->workFolder() + "files/scheme.png", ""},
            {text, QString::fromUtf8("Второй абзац"), "", ""}};
        EXPECT_EQ(textsOf(*form, "/forestDevelopmentProject/preamble/introduction"), introduction) << where;
        const Rows comments = {{text, QString::fromUtf8("Границы уточнены"), "", ""},
                               {picture, "", form->workFolder() + "files/plan.png", ""},
                               {picture, "", form->workFolder() + "files/scan", "tif"}};
        EXPECT_EQ(textsOf(*form, "/forestDevelopmentProject/general/comments"), comments) << where;

        const ExportResult second = exportDocument(*form, {}, ui);
        ASSERT_EQ(second.errors.join('\n'), "") << where;
        for (const QString& written : {file, second.document})
            for (const QString& schema : {ours, agencyProjectSchema(schemas, version)}) {
                if (schema.isEmpty())
                    continue;
                const ProcessResult lint = runTool("xmllint", {"--noout", "--nonet", "--schema", schema, written});
                EXPECT_EQ(lint.exitCode, 0) << where << " " << schema.toStdString() << lint.errors.toStdString();
            }
        EXPECT_EQ(canonicalWithoutGuid(second.document), canonicalWithoutGuid(file)) << where;

        const forest_print::PrintedView view =
            forest_print::writeDocx(second.document, *form, productPath("XSDSchemes/Forest/Шаблоны/ПроверкаПОЛ.dot"));
        ASSERT_TRUE(FileExists(view.docx)) << where << view.messages.join('\n').toStdString();
        const QString printed = docx::Document::load(view.docx).text();
        EXPECT_THAT(printed, HasText(QString::fromUtf8("Проект составлен по материалам лесоустройства"))) << where;
        EXPECT_THAT(printed, HasText(QString::fromUtf8("Второй абзац"))) << where;
    }
}

} // namespace
} // namespace kivo::test
