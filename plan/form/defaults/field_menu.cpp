#include "plan/form/defaults/field_menu.h"

#include "framework/core/trace.h"
#include "framework/core/ui.h"
#include "framework/ui/guard.h"
#include "plan/document/defaults/control_defaults.h"
#include "plan/document/document.h"
#include "plan/form/defaults/defaults_dialogs.h"

#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>

namespace kivo {
namespace {

/// An item without a command does not apply to this control, and is greyed out.
QAction* addItem(QMenu& menu, const char* name, const QString& caption, Ui& ui, std::function<void()> command) {
    QAction* action = menu.addAction(caption);
    action->setObjectName(name);
    action->setEnabled(bool(command));
    connectGuarded(action, &QAction::triggered, action, ui, std::move(command));
    return action;
}

void deleteSelection(QLineEdit& edit) {
    if (edit.hasSelectedText())
        edit.del();
}

void deleteSelection(QPlainTextEdit& edit) {
    edit.textCursor().removeSelectedText();
}

template <typename Edit>
void addClipboardItems(QMenu& menu, Edit* edit, Ui& ui) {
    const auto add = [&](const char* name, const QString& caption, bool changesText, auto command) {
        addItem(menu, name, caption, ui, [edit, command] {
            std::invoke(command, *edit);
        })->setEnabled(edit && !(changesText && edit->isReadOnly()));
    };
    add("cut", "Вырезать", true, &Edit::cut);
    add("copy", "Копировать", false, &Edit::copy);
    add("paste", "Вставить", true, &Edit::paste);
    add("delete", "Удалить", true, [](Edit& text) { deleteSelection(text); });
    add("selectAll", "Выделить все", false, &Edit::selectAll);
    menu.addSeparator();
}

void attachMenu(QWidget* editor, Ui& ui, std::function<void(QMenu&)> fill) {
    const auto popUp = [editor, &ui, fill](QPoint at) {
        QMenu menu(editor);
        menu.setObjectName("fieldMenu");
        auto* list = qobject_cast<QComboBox*>(editor);
        if (auto* memo = qobject_cast<QPlainTextEdit*>(editor))
            addClipboardItems(menu, memo, ui);
        else
            addClipboardItems(menu, list ? list->lineEdit() : qobject_cast<QLineEdit*>(editor), ui);
        fill(menu);
        menu.exec(editor->mapToGlobal(at));
    };
    editor->setContextMenuPolicy(Qt::CustomContextMenu);
    QObject::connect(editor, &QWidget::customContextMenuRequested, editor,
                     [&ui, popUp](QPoint at) { runGuarded(ui, [&] { popUp(at); }); });
}

void loadDefault(TComplexControl& control, TFieldPrompts& store, Ui& ui) {
    if (control.loadstyle == 0) {
        LoadControlDefaults(store, control);
    } else if (!control.XSDgr) {
        if (const auto text = chooseRememberedText(store, control.XSDPath, ui))
            control.setText(*text);
    } else if (CanControlAutoLoad(store, control) != AutoLoadState::NothingSaved) {
        chooseStoredRecords(store, control, ui);
    }
}

void switchAutoLoad(const TComplexControl& control, TFieldPrompts& store, Ui& ui) {
    const bool on = !IsControlAutoLoad(store, control);
    // Switching it off needs no marked record.
    switch (on ? CanControlAutoLoad(store, control) : AutoLoadState::Allowed) {
    case AutoLoadState::NothingSaved:
        return ui.Note("Еще не сохранялись умолчания для объекта.");
    case AutoLoadState::NothingMarked:
        return ui.Note("Не выбраны записи для автоматической загрузки.");
    case AutoLoadState::Allowed:
        gxPrint(on ? "Вкл автозагрузку" : "Выкл автозагрузку");
        SetControlAutoLoad(store, control, on);
        store.Save();
    }
}

} // namespace

void addDefaultsActions(QMenu& menu, TComplexControl& control, TFieldPrompts& store, Ui& ui) {
    addItem(menu, "saveDefault", "Сохранить умолчания", ui, [&] { SaveControlDefault(store, control); });
    addItem(menu, "loadDefault", "Загрузить умолчания", ui, [&] { loadDefault(control, store, ui); });
    addItem(menu, "editDefaults", "Редактировать умолчания", ui, [&] { ShowEditDefaults(store, control, ui); });
    QAction* automatic =
        addItem(menu, "autoLoad", "Загружать автоматически", ui, [&] { switchAutoLoad(control, store, ui); });
    automatic->setCheckable(true);
    connectGuarded(&menu, &QMenu::aboutToShow, automatic, ui,
                   [&, automatic] { automatic->setChecked(IsControlAutoLoad(store, control)); });
}

void attachFieldMenu(QWidget* editor, TComplexControl& control, TFieldPrompts& store, Ui& ui) {
    attachMenu(editor, ui, [&](QMenu& menu) {
        addDefaultsActions(menu, control, store, ui);
        addItem(menu, "totals", "Показать/скрыть итоги", ui, {});
    });
}

void attachLongTextMenu(QPlainTextEdit* memo, const QString& xsdPath, TFieldPrompts& store, Ui& ui) {
    attachMenu(memo, ui, [memo, xsdPath, &store, &ui](QMenu& menu) {
        addItem(menu, "saveDefault", "Сохранить умолчания", ui, {});
        addItem(menu, "loadDefault", "Загрузить умолчания", ui, [&] {
            if (const auto text = chooseRememberedText(store, xsdPath, ui))
                memo->setPlainText(*text);
        });
        addItem(menu, "autoLoad", "Загружать автоматически", ui, {});
    });
}

} // namespace kivo
