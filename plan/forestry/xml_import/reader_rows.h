#pragma once

#include "framework/core/text.h"
#include "framework/core/xml.h"
#include "plan/document/model/table.h"
#include "plan/forestry/autofill/units.h"
#include "plan/forestry/xml_import/section_readers.h"
#include "plan/xml/forestry/table_writer.h"

#include <initializer_list>
#include <optional>
#include <vector>

// What the section readers share: the rows of a section in either layout and the cells of a record.

namespace kivo::forest {

/// The path of an element of a writer's column table, its containers kept and each step's prefix dropped:
/// "ns4:cutting/ns4:area" -> "cutting/area".
QString elementPath(const char* element);

/// The rows of a section: below its "table" in a numbered table, else below the element itself.
std::vector<XmlNode> rowsOf(XmlNode element, const QString& rowName);

/// A classifier reference: "id=name" whenever the element has an id, else the name.
QString classifierOf(XmlNode item);

/// The rows of the old layout, straight below the section, with or without a prefix.
std::vector<XmlNode> rowsAsNamed(XmlNode section);

/// The records replace the table's; whether there are any.
bool storeRows(Table& table, std::vector<Row> records);

/// The "row" children of the named children of `parent`.
std::vector<XmlNode> groupRows(XmlNode parent, const char* group);

/// The value into the record's column, when the table has one.
void putCell(Row& cells, int column, const QString& value);

/// The reader of a nested column's cells, when the table has the column.
std::optional<NestedCell> nestedAt(const Table& table, int column);

/// The children of the section's table, or of the section when it has none.
XmlNode rowContainer(XmlNode section);

/// A cell of the old layout: the element's local name, its column, and how its value is kept.
struct OldCell {
    const char* name;
    int column;
    enum { Text, Classifier, Place } kind = Text;
};

/// The old layout's rows, a record each, their cells by the names of the rules.
std::vector<Row> readOldRows(const Table& table, XmlNode section, std::initializer_list<OldCell> rules);

/// The innermost rows of a table grouped by special purpose: each row of each `info` of each group row, with the
/// special purpose in force when it is reached (one that follows its rows counts only for later ones).
template <typename Read>
void forEachPurposeRow(XmlNode table, const char* info, Read read) {
    QString purpose;
    for (const XmlNode& groupRow : groupRows(table, "specialPurposeInfo"))
        for (XmlNode child = groupRow.firstChild(); child; child = child.nextSibling()) {
            if (EqualText(child.localName(), "specialPurpose"))
                purpose = textOf(child);
            else if (EqualText(child.localName(), info))
                for (const XmlNode& row : rowsOf(child, "row"))
                    read(purpose, row);
        }
}

} // namespace kivo::forest
