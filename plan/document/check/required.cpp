#include "plan/document/check/required.h"

#include "framework/core/code_name.h"
#include "framework/core/text.h"
#include "plan/document/document.h"
#include "plan/parcels/plan_geometry.h"

namespace kivo {
namespace {

struct Rule {
    explicit Rule(const QString& text) : path(textBefore(text, ":")), hasValue(text.contains(':')) {
        value = hasValue ? textAfter(text, ":") : QStringLiteral("true");
    }

    bool matches(const ValueDescription& description, const QString& text) const {
        if (EqualText(Trim(text), value))
            return true;
        if (description.type_ == TControlType::ctButtonEdit) {
            const CodeName picked(text);
            return picked.paired() && EqualText(picked.code(), value);
        }
        const int item = GetItemIndexByString(description, text);
        return item >= 0 && EqualText(description.cbValues.value(item), value);
    }

    QString path;
    QString value;
    bool hasValue;
};

std::optional<bool> constantRule(const QString& rule) {
    if (rule.isEmpty() || EqualText(rule, "false"))
        return false;
    return EqualText(rule, "true") ? std::optional(true) : std::nullopt;
}

/// Whether the parcel's attribute equals the text; a pair without an attribute name always agrees.
bool agrees(const Parcel& parcel, const QString& attribute, const std::optional<QString>& text) {
    return attribute.isEmpty() || (text && parcel.hasAttr(attribute) && EqualText(Trim(*text), parcel.attr(attribute)));
}

std::optional<QString> fieldText(const Document& document, const QString& path) {
    const TComplexControl* field = document.ControlByXSDPath(path);
    return field ? std::optional(field->text()) : std::nullopt;
}

bool ParcelMatchesSpatial(const Parcel& parcel, const TComplexControl& control, int row) {
    const TRequiredSpatial& rule = control.RequiredSpatial;
    const Document& document = control.document();
    if (!EqualText(parcel.attr("ObjectType", rule.objecttype), rule.objecttype) ||
        !agrees(parcel, rule.child1, fieldText(document, rule.parent1)))
        return false;
    if (rule.child2.isEmpty())
        return true;
    if (control.ovg)
        return agrees(parcel, rule.child2, fieldText(document, rule.parent2));

    const Table* table = control.table();
    if (!table || row < 0 || row >= table->rowCount())
        return parcel.hasAttr(rule.child2) && !rule.parent2.isEmpty();
    const int column = table->columnIndex(rule.parent2);
    return column >= 0 && agrees(parcel, rule.child2, table->text(row, column));
}

} // namespace

bool IsRequired(const Document& document, const QString& text) {
    if (const auto constant = constantRule(text))
        return *constant;
    const Rule rule(text);
    if (const TComplexControl* field = document.ControlByXSDPath(rule.path)) {
        if (field->type_ == TControlType::ctCheckText && !rule.hasValue)
            return field->checked();
        return rule.matches(*field, field->text());
    }
    for (const auto& [section, column] : document.columnsByXSDPath(rule.path))
        if (const Table* table = section->table(); table && table->alternative() == column->viewindex)
            for (const Row& row : table->rows())
                if (!row[column->index].isNull())
                    return rule.matches(*column, V2S(row[column->index]));
    return false;
}

bool IsRequiredInGrid(const Table& table, const QString& text, int row) {
    if (const auto constant = constantRule(text))
        return *constant;
    const Rule rule(text);
    const int column = table.columnIndex(rule.path);
    return !table.cell(row, column).isNull() && rule.matches(table.column(column), table.text(row, column));
}

bool IsRequiredInTableRecord(const Table& table, const QString& rule, int row) {
    return rule.contains(':') ? IsRequiredInGrid(table, rule, row) : IsRequired(table.owner().document(), rule);
}

bool TestSpatial(const TComplexControl& control, int row) {
    const TRequiredSpatial& rule = control.RequiredSpatial;
    const Document& document = control.document();
    const Table* table = row >= 0 ? control.table() : nullptr;
    const bool byCell = table && table->columnIndex(Rule(rule.required).path) >= 0;
    if (!(byCell ? IsRequiredInGrid(*table, rule.required, row) : IsRequired(document, rule.required)))
        return true;
    const TComplexControl* source = document.ControlByXSDPath(rule.source);
    if (!source || !source->geometry())
        return false;
    return std::ranges::any_of(source->geometry()->parcels,
                               [&](const Parcel& parcel) { return ParcelMatchesSpatial(parcel, control, row); });
}

} // namespace kivo
