#pragma once

#include "framework/ui/cell_editors.h"

#include <QTableView>

namespace kivo {

/// The product's grid: wrapped captions, row selection, editors by column, and a Tab key that finally leaves it.
class TableView : public QTableView {
public:
    explicit TableView(QWidget* parent = nullptr, const QString& objectName = {});

    void setCellEditor(int column, CellEditor editor);
    /// Presses a button of a cell, as the mouse or the keyboard would.
    void pressCellButton(const QModelIndex& index, int button);
    /// Posts and closes the open cell editor, if any.
    void commitEditor();

    /// The focused row as shown, or -1.
    int focusedRow() const;
    /// Focuses and selects a row, keeping the focused column.
    void focusRow(int row);
    /// The selected rows as shown, in ascending order.
    QList<int> selectedRows() const;
    void setMultiselect(bool on);

    /// Fits the columns to their contents and captions, between two widths designed for 96 dots per inch.
    /// Until somebody resizes a column, they also share whatever width the grid has to spare.
    void bestFit(int minimumWidth = 0, int maximumWidth = 300);

    /// Whether the widths are still those of the last bestFit().
    bool isFitted() const { return !fittedWidths_.empty(); }

    /// The model's reason why a cell cannot be changed, asked when an edit of it is refused.
    static constexpr int refusalRole = Qt::UserRole + 0x52;
    /// Also told, besides the tip at the cell, when an edit is refused: for a status bar.
    std::function<void(const QString& why)> onEditRefused;
    /// Why the cell cannot be changed: the model's reason, or that its column is only shown.
    QString refusalOf(const QModelIndex& index) const;

    using QTableView::edit;

protected:
    bool edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) override;
    bool focusNextPrevChild(bool next) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    const CellDelegate* delegateAt(const QModelIndex& index) const;
    bool pressButtonByKey(const QKeyEvent& event);
    void shareSpareWidth();
    void spreadColumns();

    std::vector<int> fittedWidths_; ///< empty while the widths are not ours to choose
    bool fitting_ = false;
};

/// A strip to put under a table view, with a text under each column: the totals.
class TableFooter : public QWidget {
public:
    /// The view must already have its model.
    TableFooter(QWidget* parent, QTableView& view, std::function<QString(int column)> text);

    QString text(int column) const { return text_(column); }

protected:
    void paintEvent(QPaintEvent*) override;

private:
    QTableView& view_;
    std::function<QString(int)> text_;
};

/// Widens every column that is narrower than the width.
void SetMinColumnWidth(QTableView& view, int width);

/// Makes a grid exactly as high as its header and its rows, at most `maxRows` of them and at least one.
void FitGridHeightToRows(QTableView& view, int maxRows);

} // namespace kivo
