#include "framework/core/files.h"
#include "framework/core/paths.h"
#include "plan/document/forestry/extension.h"
#include "plan/form/form.h"
#include "platform/crypto/throwaway.h"
#include "tests/plan/editor/editor_fixture.h"
#include "tests/support/openssl_tool.h"

#include <QApplication>
#include <QComboBox>
#include <QPlainTextEdit>

#include <ranges>

using namespace kivo;
using namespace kivo::test;

namespace {

const QString success = "Экспорт в XML успешно завершен.";

/// Whether the user was told of success: the one box, which then names the archive to file.
bool toldSuccess(const QStringList& messages) {
    return messages.size() == 1 && messages.front().startsWith(success);
}

/// The contents of the files in a work folder, below it too.
QMap<QString, QByteArray> contents(const QString& folder) {
    QMap<QString, QByteArray> files;
    for (const QString& file : listFiles(folder))
        files[file] = readFile(file);
    return files;
}

/// Both project kinds, with the formats that each one's selector offers.
const std::pair<const char*, QStringList> projectKinds[] = {
    {"ForestDevelopmentProject.xml", {"4.1", "4.2", "4.3", "4.4", "4.5"}},
    {"ForestDevelopmentProject46.xml", {"4.6", "4.7"}},
};

class ForestProjectWindow : public Editor {
protected:
    /// Opens the kind on its example, in a work folder of the test's own.
    void openExample(const DocumentKind& kind, const TempFolder& folder) {
        workspace.open({kind});
        action("example").trigger();
        editor().document().setWorkFolder(folder.path());
        for (const QString& file : listFiles(ExtractFilePath(kind.example) + "Files"))
            copyFile(file, folder.path(ExtractFileName(file)));
    }

    /// Picks the format in the selector on the form, as the user does.
    void chooseVersion(const QString& version) {
        const TComplexControl& selector = *editor().document().ControlByXSDPath("/forestDevelopmentProject/version");
        editor().form().showControl(selector, {});
        QApplication::processEvents();
        auto* shown = qobject_cast<QComboBox*>(editor().form().editorOf(selector));
        ASSERT_TRUE(shown && shown->isVisible());
        QComboBox& box = *shown;
        const int index = box.findText(version);
        ASSERT_GE(index, 0) << version.toStdString();
        box.setCurrentIndex(index);
    }

    /// "Сформировать XML документ", the certificate chosen on the way when none is yet.
    void exportXml() {
        if (editor().document().settings.SerSert.isEmpty())
            inDialog(command("exportXml"), [](QDialog& dialog) { click(dialog, "ok"); });
        else
            action("exportXml").trigger();
    }

    /// The archive's document, judged by xmllint against our schema of its format.
    void expectValidDocumentOf(const QString& version) {
        const QStringList archives = listFiles(work.path(), ".zip");
        ASSERT_EQ(archives.size(), 1) << version.toStdString();
        EXPECT_TRUE(signatureVerifies(archives.front()));
        const QStringList documents = listFiles(work.path(), ".xml").filter("forestDevelopmentProject_");
        ASSERT_EQ(documents.size(), 1);
        const QString document = documents.front();
        EXPECT_THAT(QString::fromUtf8(readFile(document)),
                    HasText("http://rosleshoz.gov.ru/xmlns/forestDevelopmentProject/" + version));
        const QString schema =
            productPath("XSDSchemes/Forest/xsd/forestDevelopmentProject/" + version + "/forestDevelopmentProject.xsd");
        const ProcessResult judged = runTool("xmllint", {"--noout", "--nonet", "--schema", schema, document});
        EXPECT_EQ(judged.exitCode, 0) << version.toStdString() << judged.errors.left(2000).toStdString();
    }

    TempFolder work;
};

TEST_F(ForestProjectWindow, EachFormatPickedInTheSelectorExportsValidAgainstItsSchema) {
    makeThrowawayCertificate("Лесничий");
    for (const auto& [schema, versions] : projectKinds) {
        openExample(*DocumentKinds::shipped().bySchema(schema), work);
        for (const QString& version : versions) {
            chooseVersion(version);
            EXPECT_EQ(editor().document().GetVersion(), version);
            // The example is of a later format: what the oldest ones cannot file, the check names, and the user
            // clears for that format only.
            std::vector<std::pair<Table*, std::vector<Row>>> cleared;
            for (TComplexControl* control : editor().document().controls())
                for (int c = 0; control->table() && c < control->table()->columnCount(); ++c)
                    if (Table& table = *control->table(); !filedInVersion(table.column(c), version)) {
                        cleared.emplace_back(&table, table.rows());
                        for (int row = 0; row < table.rowCount(); ++row)
                            table.setCell(row, c, Cell());
                    }
            for (const QString& file : listFiles(work.path()))
                if (!file.endsWith(".pdf"))
                    removeFile(file);
            ui.messages.clear();
            exportXml();
            EXPECT_TRUE(toldSuccess(ui.messages))
                << schema << " " << version.toStdString() << " " << ui.messages.join('\n').toStdString();
            expectValidDocumentOf(version);
            for (auto& [table, rows] : std::views::reverse(cleared))
                table->setRows(rows);
        }
    }
}

/// The newer project kind in a product tree of the test's own, whose files a test may damage.
DocumentKind copiedKind(const TempFolder& product) {
    const DocumentKind shipped = *DocumentKinds::shipped().bySchema("ForestDevelopmentProject46.xml");
    const auto copied = [&](const QString& file) { return product.path(relativePath(productPath(), file).value()); };
    for (const QString& file :
         listFiles(productPath("XSDSchemes/Forest"), {}, true) + listFiles(productPath("Apps64/Forest/Files")) +
             QStringList{shipped.file, shipped.example, productPath("Apps64/Forest/Tolerance.xml")}) {
        ForceDirectories(ExtractFilePath(copied(file)));
        copyFile(file, copied(file));
    }
    return {shipped.group, shipped.caption, copied(shipped.file), copied(shipped.example)};
}

TEST_F(ForestProjectWindow, ADamagedListOrAMissingColumnIsToldAndThePreviousPackageStays) {
    makeThrowawayCertificate("Лесничий");
    const TempFolder product;
    const DocumentKind kind = copiedKind(product);
    const QString subforestries = product.path("XSDSchemes/Forest/ForestDevelopmentProject/subforestry.xml");
    const QByteArray description = readFile(kind.file);
    // A damage that keeps the document from being written stops the check before the export; one that keeps the
    // export from reading its lists stops the export.
    const std::tuple<const char*, bool, std::function<void()>> damages[] = {
        {"subforestry.xml» не является правильным XML", false,
         [&] { writeFile(subforestries, readFile(subforestries).left(200)); }},
        {"Не найден классификатор лесничеств", false, [&] { removeFile(subforestries); }},
        {"нет столбца «row/tree»", true,
         [&] {
             // The cuttings' tree column leaves the description, as an older copy of it may lack it.
             QString text = QString::fromUtf8(description);
             const QRegularExpression tree(
                 R"((?s)<Column[^>]*XPath="[^"]*/locationCuttings/row/tree"[^>]*(/>|>.*?</Column>))");
             ASSERT_TRUE(tree.match(text).hasMatch());
             writeFile(kind.file, text.remove(tree).toUtf8());
         }},
    };
    for (const auto& [told, checkStops, damage] : damages) {
        const QByteArray list = readFile(subforestries);
        const TempFolder work;
        openExample(kind, work);
        ui.messages.clear();
        exportXml();
        ASSERT_TRUE(toldSuccess(ui.messages)) << ui.messages.join('\n').toStdString();
        QMap<QString, QByteArray> before = contents(work.path());
        damage();
        openExample(kind, work);
        ui.messages.clear();
        ui.answers = {Button::Yes}; // the data file of the earlier window's document may be replaced
        if (checkStops)             // the user stops at the check's findings
            inDialog(command("exportXml"), [](QDialog& dialog) { dialog.accept(); });
        else
            action("exportXml").trigger();
        const QString said = editor().form().messages().toPlainText() + '\n' + ui.messages.join('\n');
        EXPECT_THAT(said, HasText(told));
        EXPECT_FALSE(said.contains(success)) << told;
        QMap<QString, QByteArray> after = contents(work.path());
        after.remove(work.path("Данные.xml"));
        before.remove(work.path("Данные.xml"));
        EXPECT_TRUE(after == before) << told;
        writeFile(subforestries, list);
        writeFile(kind.file, description);
    }
}

} // namespace

TEST_F(ForestProjectWindow, TheExampleSaysThatItChoseItsOwnFormatVersion) {
    const TempFolder folder;
    openExample(*DocumentKinds::shipped().bySchema("ForestDevelopmentProject46.xml"), folder);
    EXPECT_EQ(editor().document().GetVersion(), "4.6");
    EXPECT_TRUE(ui.said("Пример заполнен в версии формата 4.6, и она выбрана вместо 4.7."));
}
