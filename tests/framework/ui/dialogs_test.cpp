#include "framework/core/settings.h"
#include "framework/ui/check_list.h"
#include "framework/ui/guard.h"
#include "framework/ui/icons.h"
#include "framework/ui/placement.h"
#include "framework/ui/qt_ui.h"
#include "tests/support/windows.h"

#include <QClipboard>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>

#include <optional>

namespace kivo::test {
namespace {

TEST(QtUi, BoxHasTheCaptionCopiesItsTextAndEscapeAnswersNo) {
    QtUi ui;
    const WaitCursor wait(ui);
    bool answer = true;
    inDialog([&] { answer = ui.Ask("Удалить <b>всё</b>?"); },
             [](QDialog& box) {
                 EXPECT_EQ(box.windowTitle(), "Киво") << "a host that names nothing gets the product's name";
                 EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::ArrowCursor);
                 EXPECT_TRUE(control<QPushButton>(box, "yes").isDefault());
                 press(box, Qt::Key_C, Qt::ControlModifier);
                 press(box, Qt::Key_Escape);
             });
    EXPECT_FALSE(answer);
    EXPECT_EQ(QApplication::clipboard()->text(), "Удалить <b>всё</b>?");
    EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
}

TEST(QtUi, StandardButtonsKeepSpeakingRussianAfterTheFirstUiIsGone) {
    const auto cancel = [] { return QDialogButtonBox(QDialogButtonBox::Cancel).buttons().front()->text(); };
    std::optional<QDialogButtonBox> open; // a window that outlives the Ui, as the login does a dialog's
    {
        const QtUi ui;
        open.emplace(QDialogButtonBox::Cancel);
        EXPECT_THAT(cancel(), HasText("тмена"));
    }
    EXPECT_THAT(cancel(), HasText("тмена"));
    EXPECT_THAT(open->buttons().front()->text(), HasText("тмена"));
}

TEST(QtUi, PassphraseIsNotEchoed) {
    QtUi ui;
    std::optional<QString> typed;
    inDialog([&] { typed = ui.askText("Ключ", "Пароль", {}, true); },
             [](QDialog& dialog) {
                 type(dialog, "тайна");
                 EXPECT_NE(control<QLineEdit>(dialog, "text").displayText(), "тайна");
                 press(dialog, Qt::Key_Return);
             });
    EXPECT_EQ(typed, QString("тайна"));
}

TEST(QtUi, ProgressReportsCancelOnceAndStaysOpen) {
    QtUi ui;
    auto view = ui.openProgress();
    ProgressState state{"Чтение", "", "Выписка", "", 10'000'000'000, 5'000'000'000};
    EXPECT_FALSE(view->update(state));
    QWidget& window = *QApplication::activeModalWidget();
    screenshot(window, "progress");
    click(window, "cancel");
    EXPECT_TRUE(view->update(state));
    state.canCancel = false;
    EXPECT_FALSE(view->update(state));
    window.close();
    EXPECT_FALSE(view->update(state));
    EXPECT_TRUE(window.isVisible());

    const TfrmCheckList openedOverIt;
    view.reset();
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    EXPECT_EQ(openedOverIt.parentWidget(), nullptr);
}

TEST(QtUi, TheFolderChooserOffersToMakeATypedFolderThatIsNotThere) {
    const TempFolder folder;
    QtUi ui;
    const auto typeAndChoose = [&](const QString& name, QMessageBox::StandardButton answer) {
        QString chosen;
        inDialog([&] { chosen = ui.chooseFolder("Папка", folder.path()); },
                 [&](QDialog& chooser) {
                     control<QLineEdit>(chooser, "fileNameEdit").setText(folder.path(name));
                     inDialog([&] { QMetaObject::invokeMethod(&chooser, "accept"); },
                              [&](QDialog& box) {
                                  EXPECT_THAT(qobject_cast<QMessageBox*>(&box)->text(), HasText("Создать ее?"));
                                  qobject_cast<QMessageBox*>(&box)->button(answer)->click();
                              });
                 });
        return chosen;
    };
    EXPECT_EQ(typeAndChoose("нет", QMessageBox::No), QString());
    EXPECT_FALSE(QFileInfo::exists(folder.path("нет")));
    EXPECT_EQ(typeAndChoose("новая/папка", QMessageBox::Yes), folder.path("новая/папка"));
    EXPECT_TRUE(QFileInfo(folder.path("новая/папка")).isDir());
}

TEST(QtUi, DescriptionFiltersBecomeQtFilters) {
    EXPECT_EQ(fileFilter("Файлы *.pdf|*.pdf|Рисунки (*.jpg;*.png)|*.jpg;*.png|Все файлы *.*|*.*"),
              "Файлы (*.pdf);;Рисунки (*.jpg *.png);;Все файлы (*)");
}

TEST(Guard, AnErrorInASlotIsShownAndACancelIsSilent) {
    ScriptedUi ui;
    QPushButton button;
    connectGuarded(&button, &QPushButton::clicked, &button, ui, [] { throw EAbort(); });
    connectGuarded(&button, &QPushButton::clicked, &button, ui, [] { throw EgxException("Сбой"); });
    button.click();
    EXPECT_THAT(ui.messages, testing::ElementsAre(HasText("Сбой")));
}

TEST(CheckList, TellsHowItWasClosed) {
    TfrmCheckList list;
    list.addItem("первый");
    list.addItem("второй", true);
    list.showQuarterControls();
    inDialog([&] { EXPECT_FALSE(list.run()); },
             [&](QDialog& dialog) {
                 screenshot(dialog, "check-list");
                 EXPECT_FALSE(control(dialog, "deleteAll").isVisible());
                 click(dialog, "selectAll");
                 EXPECT_EQ(list.checkedItems(), (QList{0, 1}));
                 click(dialog, "selectNone");
                 auto& items = control<QListWidget>(dialog, "list");
                 const QPoint second = items.visualItemRect(items.item(1)).center();
                 QTest::mouseClick(items.viewport(), Qt::LeftButton, {}, second);
                 QTest::mouseDClick(items.viewport(), Qt::LeftButton, {}, second);
             });
    EXPECT_TRUE(list.dblclick);
    EXPECT_EQ(list.focusedItem(), 1);
    EXPECT_TRUE(list.checkedItems().isEmpty());
    EXPECT_EQ(list.flagAct, 0);

    TfrmCheckList clearing;
    clearing.showDeleteAll();
    inDialog([&] { EXPECT_FALSE(clearing.run()); }, [](QDialog& dialog) { click(dialog, "deleteAll"); });
    EXPECT_EQ(clearing.flagAct, 1);
}

TEST(Placement, BoundsFromAScreenThatIsGoneComeBackOnScreen) {
    QWidget window;
    placeWindow(window, {9000, -4000, 300, 90000});
    EXPECT_TRUE(window.screen()->availableGeometry().contains(windowBounds(window)));
}

TEST(Icons, AreDrawnAndCopiedOpaque) {
    const QImage plus = icon("add").pixmap(16).toImage();
    EXPECT_EQ(plus.pixelColor(0, 0).alpha(), 0);
    EXPECT_EQ(plus.pixelColor(8, 8).alpha(), 255);
    QIcon glyph;
    SetGlyphFromImageList({icon("add")}, 0, glyph);
    EXPECT_EQ(glyph.pixmap(16).toImage().pixelColor(0, 0).alpha(), 255);
    SetGlyphFromImageList({icon("add")}, 1, glyph);
    EXPECT_TRUE(glyph.isNull());
}

} // namespace
} // namespace kivo::test
