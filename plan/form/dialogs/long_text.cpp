#include "plan/form/dialogs/pickers.h"

#include "framework/ui/guard.h"
#include "framework/ui/icons.h"
#include "plan/document/defaults/field_prompts.h"
#include "plan/form/builder/binding.h"
#include "plan/form/defaults/field_menu.h"
#include "plan/form/dialogs/klass_dialog.h"

#include <QBoxLayout>
#include <QMenu>
#include <QPlainTextEdit>
#include <QToolButton>

namespace kivo {
namespace {

QToolButton* makeSymbolButton(QPlainTextEdit* memTxt, FormContext& form) {
    QToolButton* button = toolButton(memTxt->window(), {}, "symbol", "Вставить спецсимвол");
    auto* menu = new QMenu(button);
    const auto add = [&](const QString& name, const QString& caption, std::function<QString()> text) {
        QAction* action = menu->addAction(caption);
        action->setObjectName(name);
        connectGuarded(action, &QAction::triggered, memTxt, form.ui, [memTxt, text = std::move(text)] {
            if (const QString inserted = text(); !inserted.isEmpty())
                memTxt->insertPlainText(inserted);
            memTxt->setFocus();
        });
    };
    add("DeltaBtn", "∆", [] { return "∆"; });
    add("SqrtBtn", "√", [] { return "√"; });
    add("PMBtn", "±", [] { return "±"; });
    add("X1", "X²", [] { return "²"; });
    if (form.extensions.chooseFormula)
        add("FormulaBtn", "Формула из графики", [&form] { return form.extensions.chooseFormula(form); });
    button->setMenu(menu);
    button->setPopupMode(QToolButton::InstantPopup);
    return button;
}

} // namespace

std::optional<QString> GetLongText(FormContext& form, const QString& text, const QString& caption,
                                   const QString& xsdPath) {
    TfrmKlass dialog(form.ui, "Редактор поля: " + caption, 680, 400);
    auto* memTxt = new QPlainTextEdit(QString(text).replace("$$", "\n"), &dialog);
    memTxt->setObjectName("cxMemo_Cell");
    memTxt->setTabChangesFocus(true);
    memTxt->moveCursor(QTextCursor::End);
    memTxt->setFocus();
    attachLongTextMenu(memTxt, xsdPath, form.prompts, form.ui);
    dialog.body().addWidget(memTxt);
    dialog.tools().addWidget("SymbolBtn", makeSymbolButton(memTxt, form));
    if (!dialog.run())
        return std::nullopt;

    const QString result = typedText(*memTxt).replace('\n', "$$");
    // A store that cannot be written is reported, but must not cost the user the text.
    if (!xsdPath.isEmpty())
        runGuarded(form.ui, [&] {
            form.prompts.CheckAndAdd(xsdPath, result);
            form.prompts.Save();
        });
    return result;
}

} // namespace kivo
