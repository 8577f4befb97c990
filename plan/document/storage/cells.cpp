#include "plan/document/storage/cells.h"

#include "framework/core/dates.h"
#include "framework/core/numbers.h"
#include "framework/core/text.h"
#include "plan/document/description/keywords.h"

#include <cstring>

namespace kivo {
namespace {

using enum TControlType;

bool hasCodes(const TGridRecord& column) {
    return (column.type_ == ctComboBox && !column.isFreeText()) || column.type_ == ctPopupEdit;
}

/// The cell of a stored element; `why` says why a value was not taken, when it was not.
Cell readCell(pugi::xml_node element, const TGridRecord& column, const char*& why) {
    const char *text = nullptr, *code = nullptr, *kind = nullptr;
    for (pugi::xml_attribute attribute = element.first_attribute(); attribute; attribute = attribute.next_attribute()) {
        const char* name = attribute.name();
        if (!std::strcmp(name, "Text") || (!text && !std::strcmp(name, "Date")))
            text = attribute.value();
        else if (!std::strcmp(name, "Code"))
            code = attribute.value();
        else if (!std::strcmp(name, "Kind"))
            kind = attribute.value();
    }
    if (!text && !code)
        return Variant::null();

    QString value = QString::fromUtf8(text ? text : code);
    if (column.type_ == ctCheckBox || (kind && !std::strcmp(kind, "Boolean"))) {
        if (!isMarkText(value))
            why = markWritten;
        return EqualText(value, boolText(true));
    }
    // A date that is no date is left out, so that the check asks for it where one is needed.
    if (column.type_ == ctDateEdit && !isBlank(value) && !parseDate(value).isValid()) {
        why = noSuchDate;
        return Variant::null();
    }
    if (kind && !std::strcmp(kind, "Number")) {
        if (const auto whole = TryStrToInt(value); whole && !column.sum)
            return *whole;
        if (const auto number = TryStrToFloat(value))
            return *number;
    }
    if (hasCodes(column)) {
        const int item = column.findItem(code ? QString::fromUtf8(code) : QString(), value);
        if (item >= 0 && !EqualText(column.items[item], value))
            return column.items[item];
    }
    return value;
}

} // namespace

bool isMarkText(const QString& text) {
    return text.isEmpty() || EqualText(text, boolText(true)) || EqualText(text, boolText(false));
}

RecordCells::RecordCells(const Table& table) {
    for (int i = 0; i < table.columnCount(); ++i) {
        const TGridRecord& column = table.column(i);
        columns_.push_back({&column, column.XSDPath.toUtf8(), QByteArray::number(ControlTypeToInt(column.type_))});
    }
}

void RecordCells::write(const Row& row, XmlNode record) const {
    for (size_t i = 0; i < columns_.size(); ++i) {
        const Cell& cell = row[i];
        if (cell.isNothing())
            continue;
        const TGridRecord& column = *columns_[i].record;
        const QString text = V2S(cell);
        pugi::xml_node item = record.raw().append_child("Item");
        item.append_attribute("Type_") = columns_[i].type.constData();
        item.append_attribute("NodeName");
        item.append_attribute("XSDPath") = columns_[i].path.constData();
        item.append_attribute("Attribute") = "false";
        if (column.type_ == ctButtonEdit) {
            item.append_attribute("SubType") = static_cast<int>(column.subtype);
        } else if (column.type_ == ctComboBox || column.type_ == ctPopupEdit) {
            const int index = GetItemIndexByString(column, text);
            item.append_attribute("ItemIndex") = index;
            if (index >= 0 && hasCodes(column))
                XmlNode(item).setAttr("Code", column.cbValues[index]);
        }
        XmlNode(item).setAttr(column.type_ == ctDateEdit ? "Date" : "Text", text);
        if (cell.isNumber())
            item.append_attribute("Kind") = "Number";
        else if (cell.get<bool>() && column.type_ != ctCheckBox)
            item.append_attribute("Kind") = "Boolean";
    }
}

/// Cells are stored in column order, so the search starts after the previous one. Columns that share a path take its
/// cells in turn.
int RecordCells::findColumn(const char* path, int expected, const Row& row) const {
    const int count = static_cast<int>(columns_.size());
    for (int step = 0; step < count; ++step)
        if (const int i = (expected + step) % count; row[i].isNull() && columns_[i].path == path)
            return i;
    for (int i = 0; i < count; ++i)
        if (row[i].isNull() && EqualText(columns_[i].record->XSDPath, QString::fromUtf8(path)))
            return i;
    return -1;
}

Row RecordCells::read(XmlNode record, CarriedElements* unmatched, std::vector<Refused>* refused) const {
    Row row(columns_.size(), Variant::null());
    int expected = 0;
    for (XmlNode item = record.firstChild(); item; item = item.nextSibling()) {
        const int column = findColumn(item.raw().attribute("XSDPath").value(), expected, row);
        if (column >= 0) {
            const char* why = nullptr;
            row[column] = readCell(item.raw(), *columns_[column].record, why);
            if (why && refused)
                refused->push_back({column, item.attr("Text", item.attr("Date")), why});
            expected = column + 1;
        } else if (unmatched) {
            *unmatched << item.markup();
        }
    }
    return row;
}

} // namespace kivo
