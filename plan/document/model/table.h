#pragma once

#include "framework/core/variant.h"
#include "plan/document/model/column.h"

#include <QString>

#include <vector>

namespace kivo {

class TComplexControl;
struct TableValue;

/// A table cell: null (never set, which is not the same as empty), text, a Boolean or a number. V2S() gives its text.
/// A drop-down cell holds the item's shown text, a date "dd.mm.yyyy", a classifier "code=name".
using Cell = Variant;
using Row = std::vector<Cell>;

/// The rows of a table section, or of one alternative of a choice section. Columns are addressed by
/// TGridRecord::index. Inside a record list the same object always shows the list's current record.
class Table {
public:
    Table(TComplexControl& owner, int alternative, std::vector<const TGridRecord*> columns);

    TComplexControl& owner() { return *owner_; }
    const TComplexControl& owner() const { return *owner_; }
    int alternative() const { return alternative_; }

    int columnCount() const { return static_cast<int>(columns_.size()); }
    const TGridRecord& column(int index) const { return *columns_.at(index); }
    /// The index of the first column with this XSD path, or -1.
    int columnIndex(const QString& xsdPath) const;

    int rowCount() const { return static_cast<int>(rows().size()); }
    const std::vector<Row>& rows() const;
    /// Null outside the table, so a column that was not found (-1) reads as empty.
    const Cell& cell(int row, int column) const;
    /// The cell as text, untrimmed; empty for null.
    QString text(int row, int column) const;

    /// Throws outside the table.
    void setCell(int row, int column, Cell value);
    /// Keeps the first rows; new ones have null cells.
    void setRowCount(int count);
    /// Appends a row of null cells and returns its index.
    int appendRow();
    void insertRow(int before);
    void removeRow(int row);
    /// Replaces everything; each row is padded or cut to the columns.
    void setRows(std::vector<Row> rows);

    QString columnCaption(int column) const;
    bool isColumnVisible(int column) const;
    /// A table may rename and hide its columns after it is built; the forest declaration's tables will switch them by
    /// the per-unit mode. No cadastral table does.
    void setColumnCaption(int column, const QString& caption);
    void setColumnVisible(int column, bool visible);

    /// Whether the last check marked the cell.
    bool TestError(int row, int column) const;
    void AddError(int row, int column);

private:
    TableValue& value();
    const TableValue& value() const;
    Row emptyRow() const;
    void requireColumn(int column) const;
    void rowsChanged();

    TComplexControl* owner_;
    int alternative_;
    std::vector<const TGridRecord*> columns_;
    QStringList captions_;
    std::vector<bool> hidden_;
};

/// A text or a picture placed before or after a table in the document.
struct TrecElem {
    int style = 0; ///< 0 a text, 1 a file
    QString text;  ///< "$$" is a line break
    QString path;
    double zud = 0;
    double zapas = 0;
    int height = 0;
    QString polnota;
    /// The extension filed for a picture whose name has none, as a file gave it beside the name; a name that has one
    /// files its own.
    QString extension;

    bool operator==(const TrecElem&) const = default;
};

/// A table or choice section: the columns of all its alternatives, their tables and what surrounds them.
class TXSDGridRec {
public:
    /// `columns` run alternative by alternative; a plain table has one alternative.
    TXSDGridRec(TComplexControl& owner, std::vector<TGridRecord> columns, int alternatives);
    TXSDGridRec(const TXSDGridRec&) = delete;
    TXSDGridRec& operator=(const TXSDGridRec&) = delete;

    const std::vector<TGridRecord>& columns() const { return columns_; }
    int ControlCount() const { return static_cast<int>(columns_.size()); }
    /// Null out of range.
    const TGridRecord* Control(int position) const;
    const TGridRecord* ControlByXSDPath(const QString& path) const;
    /// A column may take no typing in some format versions; the forest documents switch it with the version.
    void setColumnReadOnly(int position, bool readOnly);

    std::vector<Table>& tables() { return tables_; }
    const std::vector<Table>& tables() const { return tables_; }

    /// The number of a numbered table, as the user edits it; it starts as the control's NumberTable.
    QString NumText() const;
    void setNumText(const QString& number);
    const std::vector<TrecElem>& frecArrayBefore() const;
    const std::vector<TrecElem>& frecArrayAfter() const;
    void setElementsBefore(std::vector<TrecElem> elements);
    void setElementsAfter(std::vector<TrecElem> elements);

private:
    TComplexControl* owner_;
    std::vector<TGridRecord> columns_;
    std::vector<Table> tables_;
};

} // namespace kivo
