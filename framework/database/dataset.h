#pragma once

#include "framework/schema/objects/enumerations.h"

#include <QAbstractTableModel>
#include <QHash>
#include <QVariant>
#include <QVector>

#include <functional>
#include <map>
#include <optional>
#include <set>
#include <vector>

namespace kivo::schema {
class TjzField;
} // namespace kivo::schema

namespace kivo::db {

class Connection;

/// One column of a data set, as the data dictionary prepares it for a window.
struct DataField {
    QString name;
    QMetaType::Type type = QMetaType::QString;
    QString caption;
    QString displayFormat;
    QString editFormat;
    QString editMask;
    bool required = false;
    bool readOnly = false;
    /// Why the column is read-only where a right that the user lacks is the cause; empty otherwise.
    QString refusal;
    /// Whether a new row may carry a value in it: the user's insert right, which SQLite does not check itself.
    bool insertable = true;
    bool visible = true;
    int displayWidth = 0;
    schema::TAlignment alignment = schema::TAlignment::taLeftJustify;
    std::optional<double> minValue;
    std::optional<double> maxValue;
    /// The field mode's title, kept beside the caption.
    QString attributeSet;
    /// A condition on the value, and what is said when it fails.
    QString customConstraint;
    QString constraintErrorMessage;
    /// Digits of a float, and whether it is money.
    int precision = 15;
    bool currency = false;
    /// Said where the column is shown (its header's tip, the row form's label): why it shows less than it might.
    QString hint;
    /// The text shown for a value; none shows the value itself.
    std::function<QString(const QVariant&)> getText;
    /// The schema field applied to this column.
    const schema::TjzField* tag = nullptr;
};

enum class DataSetState { Inactive, Browse, Edit, Insert };

/// One row's values, held side by side: a list of values would allocate each of them apart.
using DataRow = QVector<QVariant>;

/// Rows in memory with typed columns: read from a query, filtered and searched in the client (SQLite neither sorts
/// nor folds Cyrillic), changed and written back with bound values.
class DataSet {
public:
    /// Runs the query with its values bound and keeps every row; raises EgxException with the server's text. Values
    /// are kept as the server gave them: PostgreSQL's numerics and times come as its text, to the last digit.
    void open(Connection& connection, const QString& sql, const QVariantList& values = {});
    /// Columns and rows given directly (a workbook's sheet, a test).
    void assign(std::vector<DataField> fields, std::vector<DataRow> rows);

    DataSetState state() const { return state_; }
    int fieldCount() const { return static_cast<int>(fields_.size()); }
    DataField& field(int column) { return fields_.at(column); }
    const DataField& field(int column) const { return fields_.at(column); }
    /// The column of that name, letters of any case; -1 when none.
    int fieldIndex(const QString& name) const;

    /// The rows that the filter lets through, in order.
    int rowCount() const { return static_cast<int>(visible_.size()); }
    QVariant value(int row, int column) const { return rows_.at(visible_.at(row)).at(column); }
    QString text(int row, int column) const;
    /// Raises EgxException with a Russian message for a read-only column or a value out of its range.
    void setValue(int row, int column, const QVariant& value);
    /// A new row at the end; required columns are checked when it is written.
    int appendRow(const QVariantList& values);
    /// Drops a new row that is not yet written; false for a row read from the table.
    bool dropNewRow(int row);
    /// Whether the row is new and not yet written.
    bool isNewRow(int row) const;
    /// The largest whole number in the column over every row, the filtered out and the unsaved too; none when
    /// it holds none.
    std::optional<qint64> largestInteger(int column) const;

    void setFilter(std::function<bool(const DataRow&)> predicate);
    /// The first row whose column holds the value; -1 when none. The index is made on first use.
    int locate(int column, const QVariant& value) const;
    /// A copy with its own rows and the same columns.
    DataSet clone() const { return *this; }

    /// Writes new and changed rows into the table in one transaction, values bound. A changed row is found by the
    /// key it was read with, and only the cells changed are written, each only where the table still holds what was
    /// read: another user's change of the same cell, a new key that another row holds, or a key that several rows
    /// share refuses the save. On failure nothing is written, the rows stay pending, and EgxException names the row
    /// and carries the reason or the server's text. Once saved, the rows written are read again as the table has them.
    void post(Connection& connection, const QString& table, const QString& keyColumn);
    bool pending() const { return !changed_.empty(); }
    /// The row, as shown, whose writing failed in the last `post`; -1 when it succeeded or the row is not shown.
    int failedRow() const { return failedRow_; }

private:
    /// A row to write: new, or read with these values and changed in these columns.
    struct Change {
        bool inserted = false;
        DataRow read;
        std::set<int> columns;
    };

    void refilter();
    void insertRow(Connection& connection, const QString& table, int key, int row) const;
    void updateRow(Connection& connection, const QString& table, int key, int row, const Change& change) const;
    void reread(Connection& connection, const QString& table, int key, int row);
    QString rowName(int row, int key, const Change& change) const;

    std::vector<DataField> fields_;
    std::vector<DataRow> rows_;
    std::vector<int> visible_;
    std::function<bool(const DataRow&)> filter_;
    mutable QHash<int, QHash<QString, int>> indexes_;
    /// The rows to write, by their number among all rows.
    std::map<int, Change> changed_;
    int failedRow_ = -1;
    DataSetState state_ = DataSetState::Inactive;
};

/// A table model over a data set for the table views: captions, texts, read-only columns (QtCore only).
class DataSetModel : public QAbstractTableModel {
public:
    explicit DataSetModel(DataSet& dataSet, QObject* parent = nullptr) : QAbstractTableModel(parent), set_(dataSet) {}
    /// The rows shown, which the editors of a view's columns are bound to.
    DataSet& dataSet() const { return set_; }

    int rowCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : set_.rowCount(); }
    int columnCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : set_.fieldCount(); }
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;
    /// A new row of the data set, told to the views; its number as shown.
    int appendRow(const QVariantList& values);
    /// Drops a new row not yet written, told to the views; false for a row read from the table.
    bool dropNewRow(int row);

private:
    DataSet& set_;
};

} // namespace kivo::db
