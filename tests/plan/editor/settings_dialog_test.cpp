#include "framework/core/files.h"
#include "framework/core/paths.h"
#include "plan/parcels/plan_geometry.h"
#include "plan/xml/validation/export_check.h"
#include "platform/cryptoui/certificate_dialogs.h"
#include "tests/plan/editor/editor_fixture.h"
#include "tests/support/openssl_tool.h"

#include <QComboBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>

using namespace kivo;
using namespace kivo::test;

TEST_F(Editor, SettingsKeepTheUsersCoefficientsUntilAMethodIsPicked) {
    workspace.open({makeKind()});
    EditorSettings& settings = editor().document().settings;
    settings.fCategory = 1;
    settings.fK0 = 3;
    settings.fPolPos = 0.07;
    inDialog(command("settings"), [](QDialog& dialog) { click(dialog, "ok"); });
    EXPECT_EQ(std::tie(settings.fCategory, settings.fK0, settings.fPolPos), std::tuple(1, 3.0, 0.07));

    inDialog(command("settings"), [&](QDialog& dialog) {
        auto& methods = control<QComboBox>(dialog, "cmbMethod");
        press(methods, Qt::Key_Down);
        EXPECT_EQ(control<QLabel>(dialog, "txtFormulaStyle").text(), "Формула: ∆P=3.5*0.5*√Площадь");
        press(methods, Qt::Key_End);
        control<QLineEdit>(dialog, "txtKv").setText("0");
        click(dialog, "ok");
        EXPECT_TRUE(dialog.isVisible());
        control<QLineEdit>(dialog, "txtKv").setText("1,5");
        control<QLineEdit>(dialog, "txtTol").setText("не число");
        click(dialog, "ok");
    });
    const EditorSettings saved = loadEditorSettings();
    EXPECT_EQ(std::tie(saved.fMethod, saved.fCategory, saved.fPolPos, saved.fKv, saved.fTol),
              std::tuple(3, 0, 5.0, 1.5, 0.01));
}

TEST_F(Editor, SettingsClosedByTheFrameKeepNothing) {
    workspace.open({makeKind(R"(<AddSheets><Item Caption="Отчеты Рослесхоза"/></AddSheets>
                                <HideSheets><Item Caption="Погрешности"/></HideSheets>)")});
    const EditorSettings before = editor().document().settings;
    inDialog(command("settings"), [](QDialog& dialog) {
        auto& pages = control<QTabWidget>(dialog, "pages");
        QStringList shown;
        for (int page = 0; page < pages.count(); ++page) {
            if (pages.isTabVisible(page))
                shown << pages.tabText(page);
            pages.setCurrentIndex(page);
            screenshot(dialog, QString("settings-%1").arg(page));
        }
        EXPECT_EQ(shown.join('|'), "Общие|Графика|Отчеты Рослесхоза");
        control(*pages.widget(4), "SertBtn");
        click(*pages.widget(4), "chkSign");
        control<QComboBox>(dialog, "cmbRound").setCurrentIndex(1);
    });
    EXPECT_TRUE(editor().document().settings == before);
    EXPECT_EQ(loadEditorSettings().CoordRound, 0);
}

TEST_F(Editor, OnlyNewTolerancesRecomputeTheErrorsAndRefillTheTables) {
    workspace.open({*DocumentKinds::shipped().bySchema("MPFormParcels_v08.xml")});
    action("example").trigger();
    Document& document = editor().document();
    PlanGeometry& geometry = *document.geometryByName("NewParcel");
    geometry.parcels.at(0).contours.at(0).rings.at(0).ordinates.at(1).other.setAttr("Tolerance", "0.35");
    const PlanGeometry typed = geometry;
    inDialog(command("settings"), [](QDialog& dialog) { click(dialog, "ok"); });
    EXPECT_TRUE(geometry == typed && ui.messages.isEmpty());

    // The typed point's error is named before it is replaced, then the tables are refilled.
    ui.answers = {Button::Yes, Button::Yes};
    inDialog(command("settings"), [](QDialog& dialog) {
        control<QLineEdit>(dialog, "txtK0").setText("4");
        control<QLineEdit>(dialog, "txtPolPos").setText("0.7");
        click(dialog, "ok");
    });
    EXPECT_THAT(ui.messages.join('\n'), HasText("средняя квадратическая погрешность точек 0.35 м (точек: 1)"));
    EXPECT_EQ(geometry.parcels.at(0).contours.at(0).rings.at(0).ordinates.at(1).attr("Tolerance"), "0.7");
    EXPECT_THAT(geometry.parcels.at(0).attr("Formula"), HasText("4*0.7*"));
    EXPECT_THAT(document.GetCellByXSDPath("/MP/Survey/TochnAreaParcels/TochnAreaParcel/Formula", 0), HasText("4*0.7*"));
    EXPECT_EQ(document.GetCellByXSDPath("/MP/NewParcel/Area/Inaccuracy", 0), geometry.parcels[0].attr("Inaccuracy"));
    EXPECT_TRUE(document.isModified());
}

namespace {

/// A certificate with this serial number in the user's store, made by OpenSSL, and the serial as OpenSSL writes it.
std::pair<std::optional<StoreEntry>, QString> certificateWithSerial(const TempFolder& folder, const QString& serial) {
    const QString key = folder.path(serial + ".key");
    const QString certificate = folder.path(serial + ".crt");
    const ProcessResult made = openssl("req", {"-x509", "-newkey", "gost2012_256", "-pkeyopt", "paramset:A", "-nodes",
                                               "-subj", "/CN=Инженер " + serial, "-set_serial", serial, "-days", "30",
                                               "-keyout", key, "-out", certificate});
    EXPECT_EQ(made.exitCode, 0) << made.errors.toStdString();
    const QString kept = userDataPath("vrKivo/MY") + serial + ".pem";
    writeFile(kept, readFile(certificate) + readFile(key));
    const QByteArray written = openssl("x509", {"-in", certificate, "-noout", "-serial"}).output.trimmed();
    const QString serialWritten = QString::fromLatin1(written).section('=', 1);
    return {FindCertificateBySerial("MY", serialWritten), serialWritten};
}

QString viewedSerial(const TgxCerificateWrapper& certificate) {
    QString shown;
    inDialog([&] { ShowCertInfo(certificate); },
             [&](QDialog& dialog) {
                 const auto* form = dialog.findChild<QFormLayout*>();
                 for (int row = 0; form && row < form->rowCount(); ++row) {
                     const auto* caption = qobject_cast<QLabel*>(form->itemAt(row, QFormLayout::LabelRole)->widget());
                     if (caption && caption->text() == "Серийный номер:")
                         shown = qobject_cast<QLabel*>(form->itemAt(row, QFormLayout::FieldRole)->widget())->text();
                 }
                 click(dialog, "ok");
             });
    return shown;
}

} // namespace

TEST_F(Editor, TheSettingsAndTheCertificateShowTheSerialNumberAsOpenSslWritesIt) {
    workspace.open({makeKind()});
    const TempFolder folder;
    // Small, with a leading zero digit, with the high bit that DER keeps positive with a zero byte, and zero.
    for (const QString serial : {"0x01", "0x0A0201", "0x4E43A1", "0xC3A1", "0x80F1E2D3C4B5A69788796A5B4C3D2E1F", "0"}) {
        SCOPED_TRACE(serial.toStdString());
        const auto [found, written] = certificateWithSerial(folder, serial);
        ASSERT_TRUE(found) << written.toStdString();
        const StoreEntry& certificate = *found;
        EditorSettings& settings = editor().document().settings;
        settings.SerSert = certificate.SerialNumber(); // what the settings keep stays as it was
        QString button;
        inDialog(command("settings"), [&](QDialog& dialog) {
            button = control<QPushButton>(dialog, "SertBtn").text();
            click(dialog, "cancel");
        });
        removeFile(certificate.keyFile); // the settings of a certificate that is gone
        QString kept;
        inDialog(command("settings"), [&](QDialog& dialog) {
            kept = control<QPushButton>(dialog, "SertBtn").text();
            click(dialog, "cancel");
        });
        EXPECT_EQ((std::vector{button.section(' ', 1, 1), kept, viewedSerial(certificate)}),
                  (std::vector{written, "S/N: " + written, written}));
    }
}

TEST_F(Editor, ADocumentsOwnSettingsStayTheDocuments) {
    const DocumentKind kind = makeKind();
    const QString plain = folder.write("plain/Данные.xml", "<EditorDataGeo/>");
    const QString own = folder.write("own/Данные.xml", R"(<EditorDataGeo><LocalSettings>
        <ToleranceSettings K0="3.5" PolPos="0.3"/><Certificate Serial="0A"/></LocalSettings></EditorDataGeo>)");
    workspace.open({kind, plain});
    const EditorSettings alone = editor().document().settings;

    workspace.open({kind, own});
    EXPECT_EQ(std::tie(editor().document().settings.fK0, editor().document().settings.SerSert), std::tuple(3.5, "0A"));
    // What the user changes in the settings window is the user's; what the window left alone is the document's.
    inDialog(command("settings"), [](QDialog& dialog) {
        control<QLineEdit>(dialog, "txtTol").setText("0.02");
        click(dialog, "ok");
    });
    ui.answers = {Button::No};
    workspace.open({kind, plain});
    const auto figures = [](const EditorSettings& settings) {
        return std::tuple(settings.fK0, settings.fPolPos, settings.fTol, settings.SerSert);
    };
    const auto expected = std::tuple(alone.fK0, alone.fPolPos, 0.02, alone.SerSert);
    EXPECT_EQ(figures(editor().document().settings), expected);
    EXPECT_EQ(figures(loadEditorSettings()), expected);
}

TEST_F(Editor, AMapPlanIsCheckedAndSavedAlikeAfterADocumentWithSettingsOfItsOwn) {
    const DocumentKinds kinds = DocumentKinds::shipped();
    const DocumentKind zone = *kinds.bySchema("MapPlanZone.xml");
    // The example's data, as another program would write it: without settings of its own.
    XmlDocument bare = XmlDocument::load(zone.example);
    if (const XmlNode own = bare.root().child("LocalSettings"))
        own.remove();

    // Each setting that the saved file carries, "Element/@name=value".
    const auto settingsOf = [](const QString& file) {
        QStringList settings;
        for (const XmlNode element : XmlDocument::load(file).root().child("LocalSettings").children())
            for (const XmlAttribute& attribute : element.attributes())
                settings << element.localName() + "/@" + attribute.name + '=' + attribute.value;
        return settings;
    };
    const auto checkAndSave = [&](const QString& name) {
        const QString file = folder.path(name + "/Данные.xml");
        ForceDirectories(ExtractFilePath(file));
        bare.save(file);
        workspace.open({zone, file});
        const CheckReport report = CheckForExport(editor().document(), ui);
        editor().document().setModified(true);
        action("save").trigger();
        EXPECT_TRUE(editor().close());
        return std::pair(report.lines() + report.noteLines(), settingsOf(file));
    };
    const auto first = checkAndSave("first");
    ASSERT_FALSE(first.second.isEmpty());

    ui.answers = {Button::No};
    workspace.open(
        {*kinds.bySchema("MPFormParcels_v06.xml"), folder.write("plan/Данные.xml", R"(<EditorDataGeo><LocalSettings>
        <ToleranceSettings K0="3.5" PolPos="0.3"/></LocalSettings></EditorDataGeo>)")});
    EXPECT_EQ(editor().document().settings.fK0, 3.5);
    ASSERT_TRUE(editor().close());

    const auto after = checkAndSave("after");
    EXPECT_EQ(after.first, first.first);
    EXPECT_EQ(after.second, first.second);
}
