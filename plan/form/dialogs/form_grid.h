#pragma once

#include "framework/ui/table_view.h"
#include "plan/document/model/table.h"
#include "plan/form/context.h"

namespace kivo {

/// The grid of a dialog: it edits rows that its owner keeps, which are not part of the document yet.
class TXSDFormGrid : public TableView {
public:
    enum class Use {
        PickList, ///< nothing is edited
        Nested,   ///< the rows will be stored in one cell, so a value with "#" or ";" is refused
        Plain,
    };

    TXSDFormGrid(QWidget* parent, const QString& name, FormContext& form, std::vector<TGridRecord> columns, Use use);

    /// Shows these rows, which must outlive the grid or the next call; null shows none.
    void showRows(std::vector<Row>* rows, int focusedRow = 0);
    void addRow(Row row = {});
    /// Deletes the selected rows, or else the focused one.
    void deleteRows();
    /// Asks which columns of the focused row to copy into all others, or whether to delete every row.
    void groupEdit();
    /// Focuses the next or the previous row that shows the text in any letter case.
    void find(const QString& text, bool forwards);
    /// Posts the open editor; false when its value was refused.
    bool finishEditing();

private:
    class Model;

    void ColumnButtonClick(const QModelIndex& index, int button);

    FormContext& form_;
    Model* model_;
};

} // namespace kivo
