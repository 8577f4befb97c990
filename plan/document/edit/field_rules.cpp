#include "plan/document/edit/field_rules.h"

#include "framework/core/code_name.h"
#include "framework/core/errors.h"
#include "framework/core/numbers.h"
#include "framework/core/text.h"
#include "plan/document/document.h"
#include "plan/document/lookup.h"

namespace kivo {

FamilyRegistry<const FamilyCellRules*>& familyCellRules() {
    static FamilyRegistry<const FamilyCellRules*> registry;
    return registry;
}
namespace {

void remember(const Document& document, const QString& path, const QString& text) {
    if (document.rememberValue && !isBlank(text))
        document.rememberValue(path, Trim(text));
}

Cell asNumber(const TGridRecord& column, const Cell& value) {
    const QString text = V2S(value);
    if (isBlank(text))
        return Variant::null();
    if (column.integer) {
        if (const auto number = TryStrToInt(text))
            return *number;
        throw EConvertError(Format("В колонке «%s» должно быть целое число, а не \"%s\".", column.Caption, text));
    }
    if (const auto number = parseTypedNumber(text))
        return *number;
    throw EConvertError(Format("В колонке «%s» должно быть число, а не \"%s\".", column.Caption, text));
}

/// The code that a field holds: a list's value, a classifier's code or the typed text.
QString codeOf(const QString& value) {
    return Trim(CodeName(value).codeOrText());
}

} // namespace

void FieldExit(TComplexControl& field) {
    Document& document = field.document();
    remember(document, field.XSDPath, field.text());
    if (field.specproc != SpecProc::SelectCoordSys || !field.XSDPath.contains("@Name"))
        return;
    TComplexControl* companion = document.ControlByXSDPath(QString(field.XSDPath).replace("@Name", "@CsId"));
    if (const QString id = CoordSysIdByName(field.text()); companion && !id.isEmpty()) {
        companion->setText(id);
        remember(document, companion->XSDPath, id);
    }
}

void DefaultsClick(TComplexControl& field) {
    for (XmlNode preset : childrenNamed(field.defnode, "Item")) {
        if (!preset.hasAttr("Caption") || !EqualText(preset.attr("Caption"), Trim(field.text())))
            continue;
        for (XmlNode value : preset.children())
            if (TComplexControl* target = field.document().ControlByXSDPath(value.attr("XPath"));
                target && value.hasAttr("Value"))
                target->setText(value.attr("Value"));
        return;
    }
}

QString CoordSysIdByName(const QString& name) {
    if (!LCase(name).contains("мск") || !name.contains("86"))
        return {};
    for (const auto& [zone, id] : {std::pair{'1', "ID218"}, {'2', "ID219"}, {'3', "ID220"}, {'4', "ID221"}})
        if (name.contains(zone))
            return id;
    return {};
}

void applyKladrChoice(TComplexControl& field, const QString& kladr, const QString& okato, const QString& postalCode) {
    const QString parent = field.XSDPath.left(field.XSDPath.lastIndexOf('/') + 1);
    for (const auto& [name, value] : {std::pair{"KLADR", kladr}, {"OKATO", okato}, {"PostalCode", postalCode}})
        if (TComplexControl* sibling = field.document().ControlByXSDPath(parent + name))
            sibling->setText(value);
}

QString pickedValue(const ValueList& list, const ValueList::Item& item) {
    // The classifier pads a district's code to the length of a settlement's.
    const bool padded = list.XSDPath.contains("municipalDistrict") && item.Code.endsWith("000");
    return CodeName::join(padded ? item.Code.chopped(3) : item.Code, item.Value);
}

ValueList offeredItems(const Document& document, const ValueList& list) {
    const QString prefix = list.LoadTime.isEmpty() ? QString() : pickListFilter(document, list.FilterPath);
    if (prefix.isEmpty())
        return list;
    ValueList offered;
    offered.XSDPath = list.XSDPath;
    std::vector<int> positions;
    for (const ValueList::Item& item : list.items()) {
        const int parent = item.parent < 0 ? -1 : positions[item.parent];
        positions.push_back(parent >= 0 || item.Code.startsWith(prefix) ? offered.add(item.Code, item.Value, parent)
                                                                        : -1);
    }
    return offered;
}

void GridEditValueChanged(Table& table, int row, int column, Cell value) {
    const TGridRecord& record = table.column(column);
    table.setCell(row, column, record.sum || record.integer ? asNumber(record, value) : std::move(value));
    remember(table.owner().document(), record.XSDPath, table.text(row, column));
}

bool canPickCell(const Table& table, int row, int column) {
    return std::ranges::all_of(familyCellRules(), [&](const FamilyCellRules* family) {
        return !family->canPick || family->canPick(table, row, column);
    });
}

void applyPickedCell(Table& table, int row, int column, const QString& value) {
    table.setCell(row, column, value);
    for (const FamilyCellRules* family : familyCellRules())
        if (family->picked)
            family->picked(table, row, column, value);
}

QString kladrCellValue(const TGridRecord& column, const QString& kladr, const QString& okato) {
    return column.XSDPath.contains("KLADR") ? kladr : column.XSDPath.contains("OKATO") ? okato : QString();
}

QString pickListFilter(const Document& document, const QString& filterpath, const Table* table, int row) {
    if (!filterpath.startsWith('#'))
        return codeOf(document.GetValueByXSDPath(filterpath));
    return table ? codeOf(table->text(row, table->columnIndex(filterpath.mid(1)))) : QString();
}

} // namespace kivo
