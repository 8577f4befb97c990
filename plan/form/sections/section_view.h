#pragma once

#include "framework/ui/table_view.h"
#include "plan/document/model/table.h"
#include "plan/form/context.h"

#include <QTimer>

namespace kivo {

/// A grid inside a scrolling page: it asks for the height of its rows, within limits, and takes more when offered.
class PageGrid : public TableView {
public:
    /// The height is at least `designedHeight`, and grows with the rows until `mostRows` are in sight.
    PageGrid(QWidget* parent, int designedHeight, int mostRows);

    void setModel(QAbstractItemModel* model) override;
    QSize sizeHint() const override { return minimumSizeHint(); }
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int designedHeight_;
    int mostRows_;
};

/// The grid of one table of the document. The user may sort it, so a *row* is a position on the screen and a *record*
/// one in the document.
class SectionView : public PageGrid {
public:
    SectionView(QWidget* parent, Table& table, FormContext& form, int designedHeight);

    Table& table() { return table_; }

    const std::vector<int>& shownRecords() const;
    std::vector<int> selectedRecords() const;
    /// The focused record, or -1.
    int recno() const;
    void focusRecord(int record);
    /// Selects exactly the records that pass the test.
    void selectRecords(const std::function<bool(int record)>& test);
    void clearSorting();

    /// Called when the focused row or the number of rows may have changed.
    std::function<void()> onPositionChanged;

private:
    class Model;

    void setUpColumns();
    void setUpColumn(int index);
    /// A column may take typing in one format version and not in another. Only the editors of the columns that
    /// changed are made anew: a new editor closes the cell being typed into.
    void followReadOnlyColumns();
    void GridButtonClick(const QModelIndex& index, int button);
    void reload();
    void sortBy(int column);

    Table& table_;
    FormContext& form_;
    Model* model_;
    QTimer refit_;
    std::vector<bool> readOnly_; ///< of each column, as its editor was made
};

} // namespace kivo
