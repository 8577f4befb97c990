#include "dictionary/windows/row_form.h"

#include "framework/core/text.h"
#include "framework/database/dataset.h"
#include "framework/lookups/field_editors.h"
#include "framework/lookups/lookup_edits.h"
#include "framework/schema/objects/fields.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QShortcut>
#include <QVBoxLayout>

namespace kivo::dictionary {

RowForm::RowForm(db::DataSetModel& model, int row, const lookups::EditorContext& context, const QString& caption,
                 std::function<void()> edited, std::function<bool()> save, QWidget* parent)
    : QDialog(parent), model_(model), row_(row), edited_(std::move(edited)) {
    setObjectName("RowForm");
    setWindowTitle("Строка: " + caption);
    auto* layout = new QVBoxLayout(this);
    auto* scroll = new QScrollArea(this);
    scroll->setObjectName("RowFieldsScroll");
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto* page = new QWidget(scroll);
    page->setObjectName("RowFieldsPage");
    auto* fields = new QFormLayout(page);
    fields->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
    scroll->setWidget(page);
    layout->addWidget(scroll, 1);

    db::DataSet& rows = model.dataSet();
    QWidget* first = nullptr;
    for (int c = 0; c < rows.fieldCount(); ++c)
        if (rows.field(c).visible) {
            QWidget* editor = addField(*fields, c, context);
            if (!first)
                first = editor;
        }
    auto* status = new QLabel(this);
    status->setObjectName("RowFormStatusLbl");
    status->setWordWrap(true);
    layout->addWidget(status);
    layout->addWidget(makeButtons(std::move(save), status));
    resize(720, std::min(600, 120 + 34 * fields->rowCount()));
    if (first)
        first->setFocus();
}

QWidget* RowForm::addField(QFormLayout& fields, int c, const lookups::EditorContext& context) {
    QWidget* page = fields.parentWidget();
    const db::DataField& field = model_.dataSet().field(c);
    QWidget* editor = lookups::createFieldEditor(model_.dataSet(), c, row_, context, page);
    if (auto* bound = qobject_cast<lookups::BoundEdit*>(editor))
        connect(bound, &lookups::BoundEdit::edited, this, [this, c] { changed(c); });
    else
        editor = plainLine(c, page);
    // Named after the dictionary's field, whatever case the database gives its column.
    const QString name = field.tag ? field.tag->GetBaseName() : field.name;
    editor->setObjectName(name + "Edt");
    auto* label = new QLabel(model_.headerData(c, Qt::Horizontal, Qt::DisplayRole).toString() + ":", page);
    label->setObjectName(name + "Lbl");
    label->setBuddy(editor);
    const QString hint = model_.headerData(c, Qt::Horizontal, Qt::ToolTipRole).toString();
    if (!hint.isEmpty()) {
        label->setToolTip(hint);
        editor->setToolTip(hint);
    }
    fields.addRow(label, editor);
    return editor;
}

QLineEdit* RowForm::plainLine(int c, QWidget* page) {
    auto* line = new QLineEdit(model_.index(row_, c).data(Qt::EditRole).toString(), page);
    line->setReadOnly(!(model_.flags(model_.index(row_, c)) & Qt::ItemIsEditable));
    // Only what the user typed is written: an untouched value keeps its exact form (line feeds too).
    connect(line, &QLineEdit::editingFinished, this, [this, line, c] {
        if (!line->isModified())
            return;
        line->setModified(false);
        const QModelIndex cell = model_.index(row_, c);
        try {
            if (model_.db::DataSetModel::setData(cell, line->text(), Qt::EditRole))
                changed(c);
        } catch (const EgxException& error) {
            // Refused by the column: the line keeps the typed text for the user to mend.
            line->setToolTip(error.message());
            findChild<QLabel*>("RowFormStatusLbl")->setText(error.message());
        }
    });
    return line;
}

QDialogButtonBox* RowForm::makeButtons(std::function<bool()> save, QLabel* status) {
    auto* buttons = new QDialogButtonBox(this);
    buttons->setObjectName("RowFormButtons");
    QPushButton* saving = buttons->addButton("&Сохранить", QDialogButtonBox::ActionRole);
    saving->setObjectName("RowSaveBtn");
    saving->setAutoDefault(false);
    saving->setEnabled(static_cast<bool>(save));
    QPushButton* closing = buttons->addButton("Закрыть", QDialogButtonBox::RejectRole);
    closing->setObjectName("RowCloseBtn");
    closing->setAutoDefault(false);
    const auto write = [this, save = std::move(save), status] {
        commitTyped();
        if (save && save())
            status->setText("Изменения сохранены.");
    };
    connect(saving, &QPushButton::clicked, this, write);
    auto* keys = new QShortcut(QKeySequence::Save, this);
    connect(keys, &QShortcut::activated, this, write);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    return buttons;
}

void RowForm::commitTyped() {
    // A plain line writes when it is left; the one being typed in is left now.
    if (auto* line = qobject_cast<QLineEdit*>(focusWidget());
        line && line->parentWidget() == findChild<QWidget*>("RowFieldsPage"))
        Q_EMIT line->editingFinished();
}

void RowForm::done(int result) {
    commitTyped();
    QDialog::done(result);
}

QWidget* RowForm::editorOf(const QString& fieldName) const {
    return findChild<QWidget*>(fieldName + "Edt");
}

void RowForm::changed(int column) {
    const QModelIndex cell = model_.index(row_, column);
    Q_EMIT model_.dataChanged(cell, cell);
    if (edited_)
        edited_();
}

} // namespace kivo::dictionary
