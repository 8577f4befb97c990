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

std::optional<PrintMenuChoice> choosePrintedForm(const QStringList& captions) {
    TfrmPrint menu(captions);
    if (!menu.run())
        return {};
    return PrintMenuChoice{menu.forms->currentRow(), menu.chkImmediately->isChecked()};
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
