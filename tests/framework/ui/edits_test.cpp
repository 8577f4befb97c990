#include "framework/ui/edits.h"
#include "tests/support/windows.h"

#include <QAbstractItemView>
#include <QCompleter>
#include <QVBoxLayout>

namespace kivo::test {
namespace {

/// A click on another field while the suggestions are open goes to that field, and so do the keys typed next,
/// although the window system reports the activation that the list's opening and closing caused only later, as a
/// loaded X server does: the closed list, then the window, are activated once more.
TEST(Suggestions, AClickThroughTheListTakesTheKeysThereWhateverActivationComesLate) {
    QWidget window;
    auto* name = new ComboBox(&window, true);
    auto* number = new ComboBox(&window, true);
    auto* layout = new QVBoxLayout(&window);
    layout->addWidget(name);
    layout->addSpacing(300);
    layout->addWidget(number);
    name->setItemSource([] { return QStringList{"Sever 12"}; });
    activate(window);

    for (const bool late : {false, true}) {
        SCOPED_TRACE(late ? "with a late activation" : "with none");
        name->setEditText({});
        number->setEditText({});
        name->setFocus();
        type(window, "Sev");
        QAbstractItemView* list = name->completer()->popup();
        ASSERT_TRUE(QTest::qWaitFor([&] { return list->isVisible(); }));
        const QPoint aim = number->lineEdit()->mapToGlobal(number->lineEdit()->rect().center());
        QTest::mouseClick(list, Qt::LeftButton, {}, list->mapFromGlobal(aim));
        if (late) {
            QApplication::setActiveWindow(list);
            QApplication::setActiveWindow(&window);
        }
        EXPECT_EQ(QApplication::focusWidget(), number);
        type(window, "77");
        EXPECT_EQ(name->currentText(), "Sev");
        EXPECT_EQ(number->currentText(), "77");
    }
}

/// Typed over a filled date, digits take the places of those at the cursor, past the dots; at the end they start anew.
TEST(Dates, TypedOverAFilledDateReplaceItsDigits) {
    QWidget window;
    auto* date = new DateEdit(&window);
    auto* layout = new QVBoxLayout(&window);
    layout->addWidget(date);
    activate(window);
    date->setFocus();
    const struct {
        int cursor;
        const char* typed;
        const char* shown;
    } cases[] = {{0, "01", "01.12.2026"}, {2, "05", "30.05.2026"}, {10, "1", "1"}};
    for (const auto& each : cases) {
        date->setDateText("30.12.2026");
        date->setCursorPosition(each.cursor);
        type(window, each.typed);
        EXPECT_EQ(date->text(), each.shown) << each.cursor;
    }
}

} // namespace
} // namespace kivo::test
