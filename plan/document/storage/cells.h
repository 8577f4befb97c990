#pragma once

#include "framework/core/xml.h"
#include "plan/document/model/control_value.h"

#include <vector>

namespace kivo {

/// Why a stored value was not taken: a mark that is neither "true" nor "false", a date that is no date.
inline constexpr const char* markWritten = "отметка пишется как true или false";
inline constexpr const char* noSuchDate = "такой даты нет";
/// Whether a stored text can be a mark: "true" or "false", whatever the case, or nothing.
bool isMarkText(const QString& text);

/// Turns a table's rows into the cell elements of a "Record" and back; the data file and the remembered defaults both
/// store rows this way. Make one for a table and use it for all its rows.
class RecordCells {
public:
    explicit RecordCells(const Table& table);

    /// A stored cell that its column could not take: a date that is no date, a mark that is neither true nor false.
    struct Refused {
        int column;
        QString value;
        const char* why;
    };

    /// One "Item" for each cell that is not null.
    void write(const Row& row, XmlNode record) const;
    /// Cells are found by their paths; those of no column go to `unmatched`, when it is given. A cell that its column
    /// could not take stays null, or unticked, and is told in `refused`, when it is given.
    Row read(XmlNode record, CarriedElements* unmatched = nullptr, std::vector<Refused>* refused = nullptr) const;

private:
    struct Column {
        const TGridRecord* record;
        QByteArray path;
        QByteArray type;
    };
    int findColumn(const char* path, int expected, const Row& row) const;

    std::vector<Column> columns_;
};

} // namespace kivo
