#pragma once

#include "framework/core/text.h"
#include "framework/core/xml.h"
#include "plan/document/model/table.h"
#include "plan/forestry/autofill/units.h"
#include "plan/forestry/xml_import/section_readers.h"
#include "plan/xml/forestry/table_writer.h"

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

} // namespace kivo::forest
