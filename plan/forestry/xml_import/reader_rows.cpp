#include "plan/forestry/xml_import/reader_rows.h"

#include "framework/core/text.h"
#include "plan/forestry/xml_import/section_readers.h"
#include "plan/xml/forestry/table_writer.h"

namespace kivo::forest {

QString elementPath(const char* element) {
    QStringList steps;
    for (const QString& step : QString::fromUtf8(element).split('/'))
        steps << step.mid(step.indexOf(':') + 1);
    return steps.join('/');
}

/// The rows of a section: below its "table" in a numbered table, else below the element itself.
std::vector<XmlNode> rowsOf(XmlNode element, const QString& rowName) {
    const QByteArray name = rowName.toUtf8();
    XmlNode parent = element;
    if (const XmlNode table = childByLocalName(element, "table"))
        parent = table;
    std::vector<XmlNode> rows;
    for (XmlNode row = parent.firstChild(); row; row = row.nextSibling())
        if (hasLocalName(row, name.constData()))
            rows.push_back(row);
    return rows;
}

/// A classifier reference: "id=name" whenever the element has an id, else the name.
QString classifierOf(XmlNode item) {
    markRead(item);
    const pugi::xml_attribute id = item.raw().attribute("id");
    return id ? idEqualsName(id.value(), item.raw().attribute("name").value()) : item.attr("name");
}

/// The rows of the old layout, straight below the section, with or without a prefix: files of other makers prefix
/// them.
std::vector<XmlNode> rowsAsNamed(XmlNode section) {
    std::vector<XmlNode> rows;
    for (XmlNode row = section.firstChild(); row; row = row.nextSibling())
        if (hasLocalName(row, "row"))
            rows.push_back(row);
    return rows;
}

/// The records replace the table's; whether there are any.
bool storeRows(Table& table, std::vector<Row> records) {
    table.setRows(std::move(records));
    return table.rowCount() > 0;
}

/// The "row" children of the named children of `parent`.
std::vector<XmlNode> groupRows(XmlNode parent, const char* group) {
    std::vector<XmlNode> rows;
    for (XmlNode child = parent.firstChild(); child; child = child.nextSibling())
        if (hasLocalName(child, group))
            for (XmlNode row = child.firstChild(); row; row = row.nextSibling())
                if (hasLocalName(row, "row"))
                    rows.push_back(row);
    return rows;
}

/// The value into the record's column, when the table has one.
void putCell(Row& cells, int column, const QString& value) {
    if (column >= 0)
        cells[column] = Cell(value);
}

/// The reader of a nested column's cells, when the table has the column.
std::optional<NestedCell> nestedAt(const Table& table, int column) {
    if (column < 0)
        return std::nullopt;
    return NestedCell(table, column);
}

/// The children of the section's table, or of the section when it has none.
XmlNode rowContainer(XmlNode section) {
    const XmlNode table = childByLocalName(section, "table");
    return table ? table : section;
}

} // namespace kivo::forest
