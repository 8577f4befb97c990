#pragma once

#include "plan/xml/engine/run.h"

namespace kivo {

/// One row of a table, for writers that know its columns by their paths. A missing table, row or column reads as empty.
class TableRow {
public:
    TableRow(const Table* table, int row) : table_(table), row_(row) {}

    /// The trimmed cell of the first column whose path contains `part`.
    QString byPart(const QString& part) const;
    /// The trimmed cell of the column with this path.
    QString byPath(const QString& path) const;

    /// Appends an element `name` with the nested table of the column found by `part`, unless that cell is empty.
    void addNested(const TObjXML& run, const QString& part, XmlNode parent, const char* name,
                   bool combined = true) const;

private:
    const Table* table_;
    int row_;
};

/// Each does nothing for an empty text.
void addIfFilled(XmlNode parent, XmlName name, const QString& text);
void setIfFilled(XmlNode element, XmlName name, const QString& text);

} // namespace kivo
