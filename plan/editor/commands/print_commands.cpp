#include "framework/core/errors.h"
#include "framework/core/ini_file.h"
#include "framework/core/paths.h"
#include "framework/ui/dialog.h"
#include "plan/document/forestry/lists.h"
#include "plan/editor/commands/commands.h"
#include "plan/editor/editor_window.h"
#include "plan/print/print.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QListWidget>

namespace kivo {

namespace {

/// The print menu.
class TfrmPrint : public Dialog {
public:
    explicit TfrmPrint(const QStringList& captions) : Dialog("printMenu", "Подготовка печатных документов", 457, 346) {
        forms->setObjectName("forms");
        forms->addItems(captions);
        forms->setCurrentRow(0);
        chkImmediately->setObjectName("chkImmediately");
        chkImmediately->setToolTip(chkImmediately->text());
        chkImmediately->setChecked(true);
        body().addWidget(forms);
        body().addWidget(chkImmediately);
        connect(forms, &QListWidget::itemDoubleClicked, this, &QDialog::accept);
    }

    QListWidget* forms = new QListWidget;
    QCheckBox* chkImmediately = new QCheckBox("Запускать редактор сразу же после подготовки формы");
};

PrintSession& printSession(TfrmTPlan& editor) {
    std::shared_ptr<PrintSession>& session = editor.opened().printing;
    if (!session)
        session = std::make_shared<PrintSession>(editor.document(), editor.ui(), printExtensions(editor));
    return *session;
}

} // namespace

/// The print menu's box keeps what the user last chose.
QString printMenuStateFile() {
    return GetTempPath2() + "vrKivoPrint.ini";
}

std::optional<PrintMenuChoice> choosePrintedForm(const QStringList& captions) {
    TfrmPrint menu(captions);
    menu.chkImmediately->setChecked(IniFile(printMenuStateFile()).ReadBool("PrintMenu", "Immediately", true));
    if (!menu.run())
        return {};
    const bool immediately = menu.chkImmediately->isChecked();
    try {
        IniFile state(printMenuStateFile());
        state.WriteBool("PrintMenu", "Immediately", immediately);
        state.save();
    } catch (const EgxException&) {
        // Only a convenience for the next print is lost.
    }
    return PrintMenuChoice{menu.forms->currentRow(), immediately};
}

void printDocument(TfrmTPlan& editor) {
    PrintSession& session = printSession(editor);
    if (!session.confirm() || !saveBeforeOutput(editor))
        return;
    LoadForestrys(editor.document());
    if (const QStringList quarters = chooseQuarters(editor.document()); !quarters.isEmpty())
        session.print(quarters);
}

void redrawPrintedDocument(TfrmTPlan& editor) {
    printSession(editor).redraw();
}

} // namespace kivo
