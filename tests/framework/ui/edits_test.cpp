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

} // namespace
} // namespace kivo::test
