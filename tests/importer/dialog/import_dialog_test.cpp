#include "framework/geometry/tab/tab_writer.h"
#include "importer/dialog/import_dialog.h"
#include "tests/support/test.h"
#include "tests/support/windows.h"

#include <QApplication>
#include <QPlainTextEdit>
#include <QTextBrowser>

namespace kivo::test {
namespace {

TEST(ImportDialog, TheProjectionIsShownByNameAndTheHelpOpensWithoutABrowser) {
    const NoDesktopTools desktop;
    ScriptedUi ui;
    const QString earth = "CoordSys Earth Projection 8, 1001, 7, 9, 0, 1, 2500000, 0";
    for (const auto& [clause, shown] :
         {std::pair{earth, QString("ГК зона 2 (Пулково 1942)")},
          {QString(R"(CoordSys NonEarth Units "m" Bounds (10.00,-20.00) (3000.50,4000.00))"),
           "План-схема (метры), границы: X от 10.00 до 3000.50, Y от -20.00 до 4000.00"}}) {
        TfrmImport dialog({.ProjText = clause}, ui, convertMifToTab, nullptr);
        const auto& projection = control<QPlainTextEdit>(dialog, "ProjText");
        EXPECT_EQ(projection.toPlainText(), shown);
        EXPECT_EQ(projection.toolTip(), clause) << "the clause that the tables get";
    }

    TfrmImport dialog({}, ui, convertMifToTab, nullptr);
    dialog.show();
    click(dialog, "HelpBtn");
    QTextBrowser* guide = nullptr;
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (widget->objectName() == "helpWindow" && widget->isVisible())
            guide = qobject_cast<QTextBrowser*>(widget);
    ASSERT_NE(guide, nullptr) << ui.messages.join('\n').toStdString();
    EXPECT_FALSE(guide->toPlainText().isEmpty());
    EXPECT_EQ(ui.opened, QStringList());
    screenshot(*guide, "import-help-without-browser");
    guide->close();
}

} // namespace
} // namespace kivo::test
