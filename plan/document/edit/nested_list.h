#pragma once

#include "plan/document/model/table.h"

#include <QStringList>

#include <vector>

// A nested table lives in one cell as text: "#" between values, ";" after each row. The text has no escapes.

namespace kivo {

class Document;

/// The rows of a nested table. Text after the last ";" is ignored. A row written with "#" after *each* value reads
/// with one more, empty, value; given `columnCount`, every row is padded or cut to it, so both forms read alike.
std::vector<QStringList> parseNestedList(const QString& text, int columnCount = -1);
QString writeNestedList(const std::vector<QStringList>& rows);

/// Empty when the value can be stored in a nested table; otherwise the message with which to refuse it.
QString nestedValueError(const QString& value);

/// The cells of a nested table with these columns: null where empty, Booleans in check-box columns.
std::vector<Row> ReadRecords(const QString& text, const std::vector<TGridRecord>& columns);
/// The text of these cells. Throws nestedValueError() of a value that cannot be stored.
QString WriteGrid(const std::vector<Row>& rows, const std::vector<TGridRecord>& columns);

/// A nested table of two levels ("BandedView"): tiers, each with its own records.
class TBandedGrid {
public:
    struct Tier {
        Row values;               ///< one for each of tierColumns
        std::vector<Row> records; ///< each with a value for each of recordColumns
    };

    /// Rows of the text whose first two values are equal share a tier.
    TBandedGrid(const std::vector<TGridRecord>& columns, const QString& text);

    std::vector<TGridRecord> tierColumns;   ///< "Level" 1
    std::vector<TGridRecord> recordColumns; ///< "Level" 2
    std::vector<Tier> tiers;                ///< erasing a tier erases its records

    /// Appends a tier with one empty record.
    void addTier();
    void addRecord(int tier);
    /// Empty when the tiers may be stored in this document; otherwise the message to show.
    QString check(const Document& document) const;
    /// One row for each record, its tier's values first. Throws like the plain WriteGrid().
    QString WriteGrid() const;
};

} // namespace kivo
