#include "framework/core/files.h"
#include "framework/core/paths.h"
#include "framework/ui/placement.h"
#include "plan/document/storage/catalog.h"
#include "plan/editor/commands/commands.h"
#include "plan/form/form.h"
#include "tests/plan/editor/editor_fixture.h"

#include <QListWidget>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTreeWidget>

using namespace kivo;
using namespace kivo::test;

TEST_F(Editor, UnsavedWorkIsNeverDroppedWithoutConsent) {
    QWidget host;
    setHostWindow(&host);
    host.show();
    const DocumentKind kind = makeKind();
    workspace.open({kind});
    const TfrmTPlan* first = &editor();
    type(*editor().form().editorOf(*editor().document().ControlByXSDPath("/D/Name")), "Иван");

    // Cancel, and Yes followed by a cancelled choice of the folder.
    ui.answers = {Button::Cancel, Button::Cancel, Button::Cancel, Button::Cancel, Button::Yes};
    EXPECT_FALSE(host.close());
    workspace.open({kind});
    action("new").trigger();
    EXPECT_FALSE(editor().close());
    EXPECT_FALSE(editor().close());
    ASSERT_EQ(&editor(), first);
    EXPECT_EQ(ui.messages.count(QString("Документ «%1» изменен.\nСохранить измененные данные?").arg(kind.caption)), 5);

    ui.answers = {Button::Yes};
    ui.paths = {folder.path("новая/папка")};
    action("new").trigger();
    EXPECT_EQ(editor().document().GetValueByXSDPath("/D/Name"), "");
    workspace.open({kind, folder.path("новая/папка/Данные.xml")});
    EXPECT_EQ(editor().document().GetValueByXSDPath("/D/Name"), "Иван");
    EXPECT_TRUE(host.close());
}

TEST_F(Editor, AnotherDocumentsFolderIsNotKeptAfterARefusal) {
    workspace.open({makeKind()});
    ui.paths = {ExtractFilePath(folder.write("theirs/Данные.xml", "<EditorDataGeo/>"))};
    ui.answers = {Button::No};
    action("save").trigger();
    EXPECT_TRUE(ui.said("данные другого документа"));
    EXPECT_EQ(editor().document().workFolder(), "");
}

TEST_F(Editor, DocumentThatCannotBeOpenedLeavesThePreviousWindow) {
    const DocumentKind kind = makeKind();
    workspace.open({kind});
    const TfrmTPlan* first = &editor();
    workspace.open({kind, folder.write("Данные.xml", "<EditorDataGeo")});
    EXPECT_TRUE(ui.said("Ошибка открытия модуля Проба.\n\n"));
    EXPECT_EQ(&editor(), first);
}

TEST_F(Editor, OpensWithoutItsToleranceMethods) {
    const DocumentKind kind = makeKind();
    const QString file = folder.write("Apps64/K/Tolerance.xml", "<Other/>");
    workspace.open({kind});
    removeFile(file);
    workspace.open({kind});
    EXPECT_TRUE(ui.said("Неправильный формат файла описания погрешностей (" + file + ")."));
    EXPECT_TRUE(ui.said("Не найден файл описания погрешностей (" + file + ")."));
    inDialog(command("settings"), [](QDialog& dialog) { click(dialog, "ok"); });
    EXPECT_EQ(loadEditorSettings().fMethod, 0);
}

TEST_F(Editor, DescriptionAddsAndHidesCommands) {
    workspace.open(
        {makeKind(R"(<AddActions><Item MenuItem="Действия" Action="acNavigator" Caption="x"/></AddActions>)")});
    EXPECT_FALSE(action("navigator").isVisible());

    workspace.open(
        {makeKind(R"(<AddActions><Item MenuItem="Сервис" Action="ACNAVIGATOR" Caption="Разделы"/></AddActions>
                                <HideActions><Item Caption="Сохранить как"/></HideActions>)")});
    EXPECT_FALSE(action("saveAs").isVisible());
    EXPECT_EQ(action("navigator").text(), "Разделы");
    inDialog(command("navigator"), [](QDialog& dialog) {
        auto& sections = *dialog.findChild<QListWidget*>();
        EXPECT_EQ(sections.item(0)->text(), "Выделы Перечень");
        sections.setCurrentRow(0);
        click(dialog, "ok");
    });
    EXPECT_EQ(editor().form().currentPage(), 1);
}

TEST_F(Editor, TheNavigatorTellsEveryTableApart) {
    workspace.open({*DocumentKinds::shipped().bySchema("MPFormParcels_v08.xml")});
    action("example").trigger();
    inDialog(command("navigator"), [](QDialog& dialog) {
        auto& sections = *dialog.findChild<QListWidget*>();
        QStringList entries;
        for (int row = 0; row < sections.count(); ++row)
            entries << sections.item(row)->text();
        ASSERT_GT(entries.size(), 3);
        QStringList once = entries;
        once.removeDuplicates();
        EXPECT_EQ(once, entries);
        dialog.reject();
    });
}

TEST_F(Editor, CheckListsErrorsAndCanStopTheCommand) {
    workspace.open({makeKind()});
    editor().form().showPage(1);
    inDialog([&] { EXPECT_FALSE(passesOrUserGoesOn(editor())); }, [](QDialog& dialog) { dialog.accept(); });
    EXPECT_EQ(editor().form().currentPage(), 0);
    editor().document().setValue("/D/Name", "Иван");
    action("check").trigger();
    EXPECT_TRUE(ui.said("Ошибок не обнаружено."));
}

TEST_F(Editor, SplitTableGivesOneRunForEachTickedQuarter) {
    workspace.open({makeKind(R"(<SplitTable XPath="/D/Units/Unit/Quarter" Caption="Кварталы"/>)")});
    Table& table = *editor().document().tableByXSDPath("/D/Units");
    table.setRows({{"7"}, {""}, {" 7"}});
    EXPECT_EQ(chooseQuarters(editor().document()), QStringList{""});

    table.setRows({{"7"}, {"12"}, {"7"}, {"3"}});
    const auto choose = [&](const QStringList& buttons) {
        QStringList quarters;
        inDialog([&] { quarters = chooseQuarters(editor().document()); },
                 [&](QDialog& dialog) {
                     dialog.findChild<QListWidget*>()->item(1)->setCheckState(Qt::Checked);
                     dialog.findChild<QListWidget*>()->item(2)->setCheckState(Qt::Checked);
                     for (const QString& button : buttons)
                         click(dialog, button);
                 });
        return quarters;
    };
    EXPECT_EQ(choose({"ok"}), (QStringList{"12", "3"}));
    EXPECT_EQ(choose({"chkAll", "ok"}), QStringList{""});
    EXPECT_EQ(choose({"cancel"}), QStringList());
}

TEST_F(Editor, DamagedCatalogueSettingsAndDefaultsKeepNoDocumentFromOpening) {
    const DocumentKind kind = DocumentKinds::shipped().all().front();
    workspace.open({kind});
    ui.paths = {folder.path("a")};
    action("save").trigger();
    ASSERT_TRUE(editor().close());
    for (const QString& file :
         {Catalog::defaultFile(), GetTempPath2() + "TPSettings.ini", GetTempPath2() + "VrManager.ini",
          GetIniPath() + "vrDefaults/" + ExtractFileName(kind.file)})
        writeFile(file, "\xff\xfe<[\x01");

    ui.paths = {folder.write("чужой.xml", "<EditorDataGeo Schema='../../x.xml'/>"), folder.path("a/Данные.xml")};
    inDialog([&] { workspace.showManagerAndEditor(); },
             [](QDialog& manager) {
                 click(manager, "openFile");
                 EXPECT_TRUE(manager.isVisible());
                 click(manager, "openFile");
             });
    EXPECT_TRUE(ui.said("каталог документов"));
    EXPECT_EQ(editor().document().dataFile, folder.path("a/Данные.xml"));
    EXPECT_EQ(readHandOffFile(DocumentKinds::shipped())->kind.file, kind.file);

    action("save").trigger();
    ui.answers = {Button::Yes};
    inDialog([&] { workspace.showManagerAndEditor(); },
             [](QDialog& manager) {
                 EXPECT_EQ(control<QTreeWidget>(manager, "documents").topLevelItemCount(), 2);
                 click(manager, "drop");
                 EXPECT_EQ(control<QTreeWidget>(manager, "documents").topLevelItemCount(), 0);
             });
    EXPECT_TRUE(FileExists(folder.path("a/Данные.xml")));
}

// Leaks and stale pointers show in the build with sanitizers.
TEST_F(Editor, FiftyOpeningsLeaveNoWindowBehind) {
    const int before = QApplication::allWidgets().size();
    const DocumentKinds kinds = DocumentKinds::shipped();
    for (size_t opening = 0; opening < 50; ++opening) {
        workspace.open({kinds.all()[opening % kinds.all().size()]});
        ASSERT_TRUE(editor().close());
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    EXPECT_EQ(ui.messages, QStringList());
    EXPECT_LE(QApplication::allWidgets().size(), before + 1); // Qt's own desktop widget
}

TEST_F(Editor, GuideOpensInAWindowOfOursWhenTheDesktopHasNoBrowser) {
    const NoDesktopTools desktop;
    const auto shown = [] {
        for (QWidget* widget : QApplication::allWidgets())
            if (auto* guide = qobject_cast<QTextBrowser*>(widget); guide && guide->objectName() == "helpWindow")
                return guide;
        return static_cast<QTextBrowser*>(nullptr);
    };
    workspace.open({makeKind()});
    for (const auto& [command, heading] :
         {std::pair{"help", "Редактор документов"}, {"gettingStarted", "Как начать"}}) {
        action(command).trigger();
        QTextBrowser* guide = shown();
        ASSERT_TRUE(guide) << command;
        EXPECT_TRUE(guide->isVisible()) << command;
        EXPECT_THAT(guide->toPlainText(), HasText(heading)) << command;
        EXPECT_TRUE(guide->windowTitle().contains(heading)) << guide->windowTitle().toStdString();
    }
    screenshot(*shown(), "guide-without-browser");
    EXPECT_EQ(ui.opened, QStringList());
    EXPECT_EQ(ui.messages, QStringList());
    shown()->close();

    // On a page that the guide has a part about, F1 opens the guide there.
    workspace.open({*DocumentKinds::shipped().bySchema("MPFormParcels_v08.xml")});
    const std::vector<TPageDef>& pages = editor().document().pages();
    const auto graphics = std::ranges::find(pages, QString("Графика"), &TPageDef::caption);
    ASSERT_NE(graphics, pages.end());
    editor().form().showPage(int(graphics - pages.begin()));
    action("help").trigger();
    ASSERT_TRUE(shown());
    EXPECT_EQ(shown()->cursorForPosition(QPoint(4, 4)).block().text(), "Графика");
    shown()->close();
}
