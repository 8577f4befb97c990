#include "plan/form/dialogs/form_grid.h"

#include "framework/core/text.h"
#include "framework/core/ui.h"
#include "plan/document/edit/field_rules.h"
#include "plan/document/edit/nested_list.h"
#include "plan/form/sections/columns.h"
#include "plan/form/sections/table_actions.h"

namespace kivo {

class TXSDFormGrid::Model : public QAbstractTableModel {
public:
    Model(QObject* parent, FormContext& form, std::vector<TGridRecord> columns, Use use)
        : QAbstractTableModel(parent), columns(std::move(columns)), form_(form), use_(use) {}

    const std::vector<TGridRecord> columns;
    std::vector<Row>* rows = nullptr;
    int refusals = 0;

    void change(const std::function<void()>& action) {
        beginResetModel();
        action();
        endResetModel();
    }

    int rowCount(const QModelIndex& parent = {}) const override {
        return parent.isValid() || !rows ? 0 : int(rows->size());
    }
    int columnCount(const QModelIndex& parent = {}) const override {
        return parent.isValid() ? 0 : int(columns.size());
    }
    Qt::ItemFlags flags(const QModelIndex& index) const override {
        const bool editable = index.isValid() && use_ != Use::PickList;
        return QAbstractTableModel::flags(index) | (editable ? Qt::ItemIsEditable : Qt::NoItemFlags);
    }

    QVariant headerData(int section, Qt::Orientation orientation, int role) const override {
        const bool caption = orientation == Qt::Horizontal && role == Qt::DisplayRole;
        return caption && section >= 0 && section < columnCount() ? columns[section].Caption : QVariant();
    }

    QVariant data(const QModelIndex& index, int role) const override {
        if (!index.isValid() || index.row() >= rowCount())
            return {};
        return cellData(form_.document, columns[index.column()], (*rows)[index.row()][index.column()], role);
    }

    bool setData(const QModelIndex& index, const QVariant& value, int = Qt::EditRole) override {
        if (!index.isValid())
            return false;
        if (const QString error = use_ == Use::Nested ? nestedValueError(value.toString()) : ""; !error.isEmpty()) {
            ++refusals;
            form_.ui.Note(error, DialogType::Warning);
            return false;
        }
        (*rows)[index.row()][index.column()] = fromEditValue(value);
        Q_EMIT dataChanged(index, index);
        return true;
    }

private:
    FormContext& form_;
    Use use_;
};

TXSDFormGrid::TXSDFormGrid(QWidget* parent, const QString& name, FormContext& form, std::vector<TGridRecord> columns,
                           Use use)
    : TableView(parent, name), form_(form), model_(new Model(this, form, std::move(columns), use)) {
    setModel(model_);
    if (use == Use::PickList) {
        setEditTriggers(NoEditTriggers);
        setTabKeyNavigation(false);
        return;
    }
    for (int index = 0; index < model_->columnCount(); ++index) {
        const TGridRecord& column = model_->columns[index];
        CellEditor editor = columnEditor(form, column);
        // An address and a further nested table are made of the very characters that a nested value cannot hold.
        if (hasPicker(column) && column.subtype != ColumnPicker::Address && column.subtype != ColumnPicker::Grid)
            editor.buttons = pickerButtons(form.ui, std::bind_front(&TXSDFormGrid::ColumnButtonClick, this),
                                           use == Use::Plain ? "edit" : "pick");
        setCellEditor(index, std::move(editor));
    }
}

void TXSDFormGrid::ColumnButtonClick(const QModelIndex& index, int button) {
    if (button == 1) {
        model_->setData(index, QString());
        return;
    }
    const TGridRecord& column = model_->columns[index.column()];
    const QString previousCode =
        classifierCode(index.siblingAtColumn(index.column() - 1).data(Qt::EditRole).toString());
    const QString filterCode =
        column.filterpath.contains('#') ? previousCode : pickListFilter(form_.document, column.filterpath);
    std::optional<QString> value = index.data(Qt::EditRole).toString();
    while ((value = pickCellValue(form_, column, *value, filterCode))) {
        // The code identifies an item, so its name may give way; a refused long text goes back to its editor.
        if (column.subtype == ColumnPicker::Klass || column.subtype == ColumnPicker::PopupGrid)
            value->replace(';', ',').replace('#', "№");
        if (model_->setData(index, *value) || column.subtype != ColumnPicker::Memo)
            break;
    }
    if (isFitted())
        bestFit(100);
}

void TXSDFormGrid::showRows(std::vector<Row>* rows, int focusedRow) {
    model_->change([&] { model_->rows = rows; });
    if (model_->rowCount() > 0)
        focusRow(std::clamp(focusedRow, 0, model_->rowCount() - 1));
}

void TXSDFormGrid::addRow(Row row) {
    if (!model_->rows)
        return;
    row.resize(model_->columns.size(), Variant::null());
    model_->rows->push_back(std::move(row));
    showRows(model_->rows, model_->rowCount() - 1);
    setFocus();
}

void TXSDFormGrid::deleteRows() {
    const int focused = focusedRow();
    QList<int> doomed = selectedRows();
    if (doomed.isEmpty() && focused >= 0)
        doomed.append(focused);
    for (auto row = doomed.rbegin(); row != doomed.rend(); ++row)
        model_->rows->erase(model_->rows->begin() + *row);
    showRows(model_->rows, doomed.value(0));
}

void TXSDFormGrid::groupEdit() {
    const int source = focusedRow();
    if (source < 0)
        return form_.ui.Note("Не выбрана или выбрана недозволенная запись.");
    const GroupEdit answer = askGroupEdit(*this, -1);
    const WaitCursor wait(form_.ui);
    const Row values = (*model_->rows)[source];
    for (Row& row : *model_->rows) {
        for (const int column : answer.columns)
            row[column] = values[column];
    }
    if (answer.deleteAll)
        model_->rows->clear();
    showRows(model_->rows, source);
}

void TXSDFormGrid::find(const QString& text, bool forwards) {
    const int step = forwards ? 1 : -1;
    for (int row = focusedRow() + step; row >= 0 && row < model_->rowCount(); row += step) {
        if (std::ranges::any_of((*model_->rows)[row], [&](const Cell& cell) { return FText(text, V2S(cell)); }))
            return focusRow(row);
    }
}

bool TXSDFormGrid::finishEditing() {
    const int before = model_->refusals;
    commitEditor();
    return model_->refusals == before;
}

} // namespace kivo
