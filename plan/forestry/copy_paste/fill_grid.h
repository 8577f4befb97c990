// The rows of the table fill dialog: typed, pasted or loaded from a cutting table, checked against the section's
// columns and transferred into the section.
#pragma once

#include <QString>
#include <QStringList>

#include <vector>

namespace kivo {
class TComplexControl;
class Ui;
namespace xlsx {
class Workbook;
}
} // namespace kivo

namespace kivo::forest {

class ClassifierCache;

/// The parts of the text between the separators, empty ones too; an empty text has none.
QStringList SplitText(const QString& text, QChar separator);

/// One column of the dialog: the row numbers, a column of the section, or one of the five of its location.
struct FillColumn {
    QString caption;
    QString hint; ///< the XSD path of its section column; empty for the row numbers
};

/// The dialog's grid without the window: column 0 numbers the rows.
class FillGrid {
public:
    explicit FillGrid(const TComplexControl& section);

    const std::vector<FillColumn>& columns() const { return columns_; }
    int columnCount() const { return int(columns_.size()); }
    int rowCount() const { return int(rows_.size()); }
    const QString& text(int row, int column) const { return rows_[size_t(row)][column]; }
    void setText(int row, int column, const QString& text) { rows_[size_t(row)][column] = text; }
    /// Numbers the rows from 1.
    void setRowCount(int count);

    /// The rows down to the first whose cells are all blank.
    int FilledRowCount() const;
    /// Lines of tab-separated parts from the clicked cell on, the grid growing for them; the message of a refusal.
    QString paste(int row, int column, const QString& text);
    void clear(const std::vector<int>& rows);
    /// Empties every cell that its section column does not take; names in the location become classifier values.
    void check(const TComplexControl& section, const ClassifierCache& classifiers);
    /// Checks, then makes the filled rows the section's rows; false when there were none.
    bool transfer(TComplexControl& section, const ClassifierCache& classifiers, Ui& ui);
    /// The cutting table of the book's first sheet, its data from row 3, in place of the grid's rows.
    void loadCuttingTable(const xlsx::Workbook& book, const ClassifierCache& classifiers, Ui& ui);

private:
    std::vector<FillColumn> columns_;
    std::vector<QStringList> rows_;
};

} // namespace kivo::forest
