#include "plan/form/builder/fields.h"

#include "framework/core/numbers.h"
#include "framework/ui/edits.h"
#include "framework/ui/guard.h"
#include "framework/ui/placement.h"
#include "plan/document/defaults/field_prompts.h"
#include "plan/document/edit/field_rules.h"
#include "plan/form/defaults/field_menu.h"

#include <QAction>
#include <QBoxLayout>
#include <QCheckBox>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QTextCursor>

#include <algorithm>

namespace kivo {
namespace {

/// A row of widgets that stands where one field would.
QHBoxLayout* fieldRow(QWidget* parent) {
    auto* row = new QHBoxLayout(new QWidget(parent));
    row->setContentsMargins({});
    return row;
}

ComboBox* fixedList(TComplexControl& control, FormContext& form, QWidget* parent) {
    auto* list = new ComboBox(parent);
    list->addItems(control.items);
    watchValue(*list, control, [&control, list] {
        const QSignalBlocker quiet(list);
        list->setCurrentIndex(control.itemIndex());
        list->setToolTip(control.text());
    });
    connectGuarded(list, qOverload<int>(&QComboBox::currentIndexChanged), list, form.ui,
                   [&control, list] { control.setItemIndex(list->currentIndex()); });
    // A list has no empty item, yet an optional value must be removable.
    auto* clear = new QAction(list);
    clear->setShortcut(Qt::Key_Delete);
    clear->setShortcutContext(Qt::WidgetShortcut);
    list->addAction(clear);
    connectGuarded(clear, &QAction::triggered, list, form.ui, [&control] { control.setItemIndex(-1); });
    return list;
}

ComboBox* CreateTextEdit(TComplexControl& control, FormContext& form, QWidget* parent) {
    auto* edit = new ComboBox(parent, true);
    edit->lineEdit()->setMaxLength(INT_MAX);
    edit->setItemSource([&control, &form] {
        return control.defnode ? control.items : control.items + form.prompts.values(control.XSDPath);
    });
    watchValue(*edit, control, [&control, edit] {
        if (edit->currentText() == control.text())
            return;
        const QSignalBlocker quiet(edit);
        edit->setCurrentIndex(edit->findText(control.text()));
        edit->setEditText(control.text());
        edit->lineEdit()->setCursorPosition(0);
    });
    connectGuarded(edit, &QComboBox::editTextChanged, edit, form.ui,
                   [&control, edit] { control.setText(edit->currentText()); });
    if (control.defnode)
        connectGuarded(edit, qOverload<int>(&QComboBox::activated), edit, form.ui,
                       [&control] { DefaultsClick(control); });
    return edit;
}

void rememberOnLeave(QWidget& editor, TComplexControl& control, FormContext& form) {
    onLeave(editor, guarded(form.ui, [&control] { FieldExit(control); }));
}

QCheckBox* tick(TComplexControl& control, FormContext& form, QWidget* parent) {
    auto* box = new QCheckBox(parent);
    nameEditor(*box, control);
    watchValue(*box, control, [&control, box] { box->setChecked(control.checked()); });
    connectGuarded(box, &QCheckBox::toggled, box, form.ui, [&control, box] { control.setChecked(box->isChecked()); });
    return box;
}

/// The caption of a check box, which wraps as a check box's own text cannot.
class CheckCaption : public CaptionLabel {
public:
    CheckCaption(QCheckBox& box, TComplexControl& control)
        : CaptionLabel(box.parentWidget(), control), box_(box), control_(control) {}

protected:
    void mouseReleaseEvent(QMouseEvent* event) override {
        if (control_.TestError())
            CaptionLabel::mouseReleaseEvent(event);
        else if (event->button() == Qt::LeftButton)
            box_.click();
    }

private:
    QCheckBox& box_;
    const TComplexControl& control_;
};

} // namespace

ControlWidgets CreateComboBox(TComplexControl& control, FormContext& form, QWidget* parent) {
    ComboBox* editor = control.isFreeText() ? CreateTextEdit(control, form, parent) : fixedList(control, form, parent);
    nameEditor(*editor, control);
    if (control.type_ != TControlType::ctChoice)
        rememberOnLeave(*editor, control, form);
    attachFieldMenu(editor, control, form.prompts, form.ui);
    return {editor};
}

ControlWidgets CreateCheckText(TComplexControl& control, FormContext& form, QWidget* parent) {
    QHBoxLayout* row = fieldRow(parent);
    row->addWidget(tick(control, form, row->parentWidget()));
    ComboBox* text = CreateTextEdit(control, form, row->parentWidget());
    text->setObjectName(control.ControlName + "_text");
    row->addWidget(text, 1);
    rememberOnLeave(*text, control, form);
    watchValue(*text, control, [&control, text] { text->setEnabled(control.checked()); });
    return {row->parentWidget()};
}

ControlWidgets CreateCheckBox(TComplexControl& control, FormContext& form, QWidget* parent) {
    QHBoxLayout* row = fieldRow(parent);
    QCheckBox* box = tick(control, form, row->parentWidget());
    row->addWidget(box);
    row->addWidget(new CheckCaption(*box, control), 1);
    return {nullptr, row->parentWidget()};
}

ControlWidgets CreateMemo(TComplexControl& control, FormContext& form, QWidget* parent) {
    auto* memo = new QPlainTextEdit(parent);
    nameEditor(*memo, control);
    memo->setTabChangesFocus(true);
    memo->setFixedHeight(std::max(designedHeight(control, 75) - scaled(5), scaled(36)));
    const auto typed = [memo] { return typedText(*memo); };
    watchValue(*memo, control, [&control, memo, typed] {
        if (typed() == control.text())
            return;
        const QSignalBlocker quiet(memo);
        memo->setPlainText(control.text());
    });
    connectGuarded(memo, &QPlainTextEdit::textChanged, memo, form.ui, [&control, &form, memo, typed] {
        const QString text = typed();
        if (std::all_of(text.begin(), text.end(), isXmlCharacter))
            return control.setText(text);
        // The data file cannot hold control characters: they are refused where they are typed, not lost on saving.
        const int cursor = memo->textCursor().position();
        const auto kept = [](const QString& part) {
            QString result;
            std::copy_if(part.begin(), part.end(), std::back_inserter(result), isXmlCharacter);
            return result;
        };
        const QString allowed = kept(text);
        {
            const QSignalBlocker quiet(memo);
            memo->setPlainText(allowed);
            QTextCursor moved = memo->textCursor();
            moved.setPosition(int(kept(text.left(cursor)).size()));
            memo->setTextCursor(moved);
        }
        control.setText(allowed);
        form.ui.Note(QString("Поле «%1» не принимает управляющие символы: они не вставлены, остальной текст сохранён.")
                         .arg(control.Caption),
                     DialogType::Warning);
    });
    rememberOnLeave(*memo, control, form);
    attachFieldMenu(memo, control, form.prompts, form.ui);
    return {memo};
}

ControlWidgets CreateDateEdit(TComplexControl& control, FormContext& form, QWidget* parent) {
    auto* edit = new DateEdit(parent);
    nameEditor(*edit, control);
    edit->setFixedWidth(scaled(140));
    watchValue(*edit, control, [&control, edit] { edit->setDateText(control.text()); });
    edit->onChanged = guarded(form.ui, [&control, edit] { control.setText(edit->text()); });
    onLeave(*edit, [edit] { edit->settle(); });
    return {edit};
}

ControlWidgets CreateColorComboBox(TComplexControl& control, FormContext& form, QWidget* parent) {
    auto* colors = new ColorComboBox(parent);
    nameEditor(*colors, control);
    colors->setFixedWidth(scaled(220));
    watchValue(*colors, control, [&control, colors] { colors->setColor(StrToIntDef(control.text(), 0)); });
    colors->onPicked = guarded(form.ui, [&control, colors] { control.setText(QString::number(colors->color())); });
    return {colors};
}

} // namespace kivo
