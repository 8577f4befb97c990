#include "plan/print/tables/cell_text.h"

#include "framework/core/numbers.h"
#include "framework/core/paths.h"
#include "framework/core/text.h"
#include "plan/document/grid_text/grid_text.h"
#include "plan/print/form_values.h"
#include "plan/print/styles.h"

namespace kivo {

namespace {

using enum TControlType;

constexpr const char* sourceAttributes[] = {"Source", "AlterSource1", "AlterSource2", "AlterSource3"};

enum class PrefixRule { AfterText, BeforeValue, Always };

struct Policy {
    PrefixRule prefix;
    bool oneRow = false;      ///< values come from single fields
    bool everySource = false; ///< all four sources are printed, not only the first that has a value
    bool itemStyles = false;  ///< "Postfix" and every "Style" apply, and drop-down cells print as they are shown
    bool nestedText = false;  ///< a nested table prints its cells, not its stored text
};

// In the order of CellBranch.
constexpr Policy policies[] = {
    {.prefix = PrefixRule::AfterText},
    {.prefix = PrefixRule::Always, .everySource = true},
    {.prefix = PrefixRule::BeforeValue, .oneRow = true},
    {.prefix = PrefixRule::BeforeValue, .itemStyles = true},
    {.prefix = PrefixRule::Always, .everySource = true},
    {.prefix = PrefixRule::BeforeValue, .oneRow = true},
    {.prefix = PrefixRule::BeforeValue, .nestedText = true},
};

const CellStyle* familyCellStyle(const QString& style) {
    for (const std::span<const CellStyle> styles : familyCellStyles())
        for (const CellStyle& own : styles)
            if (EqualText(style, QString(own.name)))
                return &own;
    return nullptr;
}

QString classifierPart(const QString& style, const QString& value) {
    return EqualText(style, "stKlass") ? classifierName(value) : classifierCode(value);
}

QString pickerValue(const CellRow& row, const Policy& policy, const TGridRecord& column, const QString& style) {
    const QString text = row.table->text(row.row, column.index);
    if (column.subtype == ColumnPicker::File)
        return ExtractFileName(text); // as the package names the file, without the user's folder
    if (column.subtype == ColumnPicker::Kladr)
        return text;
    if (policy.itemStyles && (EqualText(style, "stKlass") || familyCellStyle(style)))
        return styleClassifier(row.form, style, text);
    // A classifier picked from a list with columns is stored as "code=name" too.
    if (column.subtype == ColumnPicker::Klass || (column.subtype == ColumnPicker::PopupGrid && !style.isEmpty()))
        return policy.everySource ? classifierCode(text) : classifierPart(style, text);
    if (column.subtype == ColumnPicker::Grid && policy.nestedText)
        return TVirtualGridXML(row.form, text, column.xnode).GetPrintText();
    return text;
}

QString columnValue(const CellRow& row, const Policy& policy, const TGridRecord& column, const QString& style) {
    const QString text = Trim(row.table->text(row.row, column.index));
    switch (column.type_) {
    case ctTextEdit: {
        const QString value = column.constvalue.isEmpty() ? text : column.constvalue;
        return policy.itemStyles ? styleNumber(style, value) : value;
    }
    case ctComboBox:
        if (!column.constvalue.isEmpty())
            return column.constvalue;
        return policy.itemStyles ? styleNumber(style, text)
                                 : column.cbValues.value(GetItemIndexByString(column, text), text);
    case ctDateEdit:
        return dateText(text);
    case ctButtonEdit:
        return pickerValue(row, policy, column, style);
    default:
        return {};
    }
}

QString controlValue(const TComplexControl& control, XmlNode item) {
    const QString style = item.attr("Style");
    switch (control.type_) {
    case ctTextEdit:
    case ctComboBox:
    case ctMemo:
        return control.text();
    case ctDateEdit:
        return dateText(control.text());
    case ctButtonEdit:
        if (control.subtype != FieldPicker::Klass)
            return control.text();
        return EqualText(style, "stKlass") ? ClassifierValueText(control.text()) : classifierCode(control.text());
    case ctGrid: {
        const QString value = control.table()->text(0, StrToIntDef(item.attr("ColNum"), 0));
        return item.hasAttr("Style") ? classifierPart(style, value) : value;
    }
    case ctChoice:
        return control.table() ? classifierPart(style, control.table()->text(0, 0)) : QString();
    default:
        return {};
    }
}

void appendValue(const Policy& policy, XmlNode item, const QString& value, QString& text) {
    if ((policy.prefix == PrefixRule::AfterText && !text.isEmpty()) ||
        (policy.prefix == PrefixRule::BeforeValue && !value.isEmpty()))
        text += item.attr("Prefix");
    text += value;
    if (policy.itemStyles)
        text += item.attr("Postfix");
}

/// Appends what one source of an item gives; true when that ends the item.
bool appendSource(const CellRow& row, const Policy& policy, XmlNode item, const QString& path, QString& text) {
    if (policy.oneRow) {
        const TComplexControl* control = row.form.ControlByXSDPath(path);
        if (control)
            appendValue(policy, item, controlValue(*control, item), text);
        return control;
    }
    for (int index = 0; index < row.table->columnCount(); ++index) {
        const TGridRecord& column = row.table->column(index);
        if (!EqualText(column.XSDPath, path) ||
            (row.table->cell(row.row, index).isNothing() && column.constvalue.isEmpty()))
            continue;
        const QString value = columnValue(row, policy, column, item.attr("Style"));
        appendValue(policy, item, value, text);
        if (!value.isEmpty() && !policy.everySource)
            return true;
    }
    return false;
}

void appendItem(const CellRow& row, XmlNode item, QString& text) {
    const Policy& policy = policies[int(row.branch)];
    if (policy.prefix == PrefixRule::Always)
        text += item.attr("Prefix");
    if (!policy.everySource && (!item.hasAttr("Source") || applyCellMacro(row, item, item.attr("Source"), text)))
        return;
    for (const char* attribute : sourceAttributes) {
        if (!item.hasAttr(attribute))
            continue;
        const QString source = item.attr(attribute);
        if (policy.everySource && applyCellMacro(row, item, source, text))
            continue;
        if (appendSource(row, policy, item, source, text))
            return;
    }
}

} // namespace

std::optional<QString> CellRow::value(const QString& path) const {
    const int index = table && !path.isEmpty() ? table->columnIndex(path) : -1;
    return index < 0 ? std::nullopt : std::optional(table->text(row, index));
}

std::vector<PrintColumn> numberedColumns(XmlNode table) {
    std::vector<PrintColumn> columns;
    for (const XmlNode element : childrenNamed(table, "Column")) {
        if (!element.hasAttr("Number"))
            continue;
        std::multimap<int, XmlNode> items;
        for (const XmlNode child : element.children()) {
            const int number = StrToIntDef(child.name().mid(4), 0);
            if (number > 0 && EqualText(child.name(), "Item" + QString::number(number)))
                items.emplace(number, child);
        }
        PrintColumn& column = columns.emplace_back(PrintColumn{element, intAttribute(element, "Number"), {}});
        for (const auto& [number, item] : items)
            column.items.push_back(item);
    }
    return columns;
}

QString composeCell(const CellRow& row, const PrintColumn& column) {
    QString text;
    for (const XmlNode item : column.items) {
        if (!text.isEmpty())
            text += ' ';
        appendItem(row, item, text);
    }
    return text;
}

QString styleNumber(const QString& style, const QString& value) {
    if (EqualText(style, "stParentheses"))
        return '(' + value + ')';
    const std::optional<double> number = EqualText(style, "stArea") ? TryStrToFloat(value) : std::nullopt;
    return number ? FormatFourDecimals(*number) : value;
}

QString styleClassifier(const Document& form, const QString& style, const QString& value) {
    if (const CellStyle* own = familyCellStyle(style))
        return own->shape(form, value);
    return EqualText(style, "stKlass") ? ClassifierValueText(value) : value;
}

} // namespace kivo
