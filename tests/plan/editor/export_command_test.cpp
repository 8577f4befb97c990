#include "framework/core/archive.h"
#include "framework/core/files.h"
#include "framework/core/paths.h"
#include "platform/crypto/throwaway.h"
#include "tests/plan/editor/editor_fixture.h"
#include "tests/support/openssl_tool.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QTreeWidget>

using namespace kivo;
using namespace kivo::test;

TEST_F(Editor, ExampleBecomesASignedPackageWithTheCertificateChosenOnTheWay) {
    const StoreEntry certificate = makeThrowawayCertificate("Иванов");
    workspace.open({*DocumentKinds::shipped().bySchema("MPFormParcels_v08.xml")});
    action("example").trigger();
    screenshot(editor(), "editor");
    inDialog(command("exportXml"), [](QDialog& dialog) {
        ASSERT_EQ(dialog.objectName(), "certificateChooser");
        click(dialog, "ok");
    });
    ASSERT_EQ(ui.messages.size(), 1);
    EXPECT_TRUE(ui.messages.front().startsWith("Экспорт в XML успешно завершен.\nАрхив для подачи: "))
        << ui.messages.front().toStdString();
    EXPECT_EQ(editor().findChild<QLabel*>("activityPanel")->text(), "") << "no step of the export is shown after it";

    const QString workFolder = editor().document().workFolder();
    EXPECT_TRUE(relativePath(GetMyDocumentsPath(), workFolder));
    EXPECT_TRUE(FileExists(workFolder + "Данные.xml"));
    const QStringList archives = listFiles(workFolder, ".zip");
    ASSERT_EQ(archives.size(), 1);
    EXPECT_TRUE(ui.messages.front().endsWith(ExtractFileName(archives.front()) + '.'));
    EXPECT_TRUE(signatureVerifies(archives.front()));

    ASSERT_TRUE(editor().close());
    EXPECT_EQ(loadEditorSettings().SerSert, certificate.SerialNumber());
}

TEST_F(Editor, ACertificateWithoutAKeyIsOfferedNoMoreAndTheChoiceComesBack) {
    const StoreEntry good = makeThrowawayCertificate("Иванов");
    const StoreEntry keyless = makeThrowawayCertificate("Петров");
    const QByteArray pem = readFile(keyless.keyFile);
    writeFile(keyless.keyFile, pem.left(pem.indexOf("-----BEGIN PRIVATE KEY")));
    workspace.open({*DocumentKinds::shipped().bySchema("MPFormParcels_v08.xml")});
    action("example").trigger();
    editor().document().settings.SerSert = keyless.SerialNumber();
    inDialog(command("exportXml"), [&](QDialog& dialog) {
        ASSERT_EQ(dialog.objectName(), "certificateChooser");
        auto& list = *dialog.findChild<QTreeWidget*>("certificates");
        ASSERT_EQ(list.topLevelItemCount(), 2);
        for (int row = 0; row < 2; ++row) {
            QTreeWidgetItem& item = *list.topLevelItem(row);
            const bool isKeyless = item.text(0) == "Петров";
            EXPECT_EQ(item.isDisabled(), isKeyless);
            EXPECT_EQ(item.text(3).contains("нет закрытого ключа"), isKeyless);
        }
        EXPECT_EQ(list.currentItem()->text(0), "Иванов");
        click(dialog, "ok");
    });
    ASSERT_EQ(ui.messages.size(), 1);
    EXPECT_TRUE(ui.messages.front().startsWith("Экспорт в XML успешно завершен.")) << ui.messages.front().toStdString();
    EXPECT_EQ(editor().document().settings.SerSert, good.SerialNumber());
}

TEST_F(Editor, AnExportPastTheChecksFindingsSaysSoAndNamesNoArchiveToFile) {
    workspace.open({*DocumentKinds::shipped().bySchema("ForestDeclaration.xml")});
    action("example").trigger();
    ui.messages.clear();
    editor().document().settings.fSignFile = false;
    editor().document().ControlByXSDPath("/forestDeclaration/header/signerData")->table()->setRowCount(0);
    QString listed;
    inDialog(command("exportXml"), [&](QDialog& dialog) {
        ASSERT_EQ(dialog.objectName(), "frmError");
        listed = dialog.findChild<QPlainTextEdit*>("txtError")->toPlainText();
        click(dialog, "cancel"); // "Продолжить"
    });
    EXPECT_THAT(listed, HasText("Подписант документа: "));
    ASSERT_FALSE(ui.messages.isEmpty());
    const QString said = ui.messages.back();
    EXPECT_THAT(said, testing::Not(HasText("для подачи")));
    EXPECT_THAT(said, HasText("подавать его нельзя"));
    // The count it closes with is that of the findings the user went past, and it is the only one.
    const QStringList findings = listed.split('\n', Qt::SkipEmptyParts);
    static const QRegularExpression count(R"(\((?:ошибок: )?(\d+)\))");
    QStringList counts;
    for (auto match = count.globalMatch(said); match.hasNext();)
        counts << match.next().captured(1);
    EXPECT_EQ(counts, QStringList{QString::number(findings.size())}) << said.toStdString();
}

// The work folder's archive packs every package as it lies, and says where it is and which packages their schema
// refuses: such a package would be refused again where it is filed.
TEST_F(Editor, TheWorkFolderArchiveNamesThePackagesThatTheirSchemaRefuses) {
    makeThrowawayCertificate("Иванов");
    workspace.open({*DocumentKinds::shipped().bySchema("MPFormParcels_v08.xml")});
    action("example").trigger();
    inDialog(command("exportXml"), [](QDialog& dialog) { click(dialog, "ok"); });
    const QString workFolder = editor().document().workFolder();
    const QStringList packages = listFiles(workFolder, ".zip");
    ASSERT_EQ(packages.size(), 1);
    std::vector<ZipEntry> entries = readZip(packages.front());
    for (ZipEntry& entry : entries)
        if (entry.name.endsWith(".xml"))
            entry.content.replace("<GeneralCadastralWorks", "<Unexpected/><GeneralCadastralWorks");
    writeZip(workFolder + "Прежний пакет.zip", entries);

    ui.messages.clear();
    action("archive").trigger();
    ASSERT_EQ(ui.messages.size(), 1);
    const QString said = ui.messages.front();
    EXPECT_THAT(said, HasText(workFolder + "VrKivoArc.zip"));
    EXPECT_THAT(said, HasText("Прежний пакет.zip (ошибок: 1)"));
    EXPECT_THAT(said, testing::Not(HasText(ExtractFileName(packages.front()))));
    EXPECT_TRUE(FileExists(workFolder + "VrKivoArc.zip"));
}
