#include "plan/document/autofill/rule.h"

#include "framework/core/text.h"
#include "framework/core/trace.h"

namespace kivo::autofill {

Rule::Rule(XmlNode element)
    : node(element), Source(element.attr("Source")), Dest(element.attr("Dest")), Style(element.attr("Style")),
      ParentField(element.attr("ParentField")), ChildField(element.attr("ChildField")),
      ObjectType(element.attr("ObjectType")) {
    for (XmlNode column : childrenNamed(element, "Column"))
        if (column.hasAttr("Source") && column.hasAttr("Dest"))
            mappings.push_back({column.attr("Source"), column.attr("Dest"), column.attr("Style"),
                                EqualText(column.attr("SourceType", "stNormal"), "stValue")});
}

bool Rule::hasStyle(const char* style) const {
    return EqualText(Style, style);
}

bool Rule::isNoGrid() const {
    return EqualText(Source, "NoGrid");
}

std::vector<Rule> fillRules(XmlNode recalc) {
    std::vector<Rule> rules;
    for (XmlNode item : childrenNamed(recalc, "Item"))
        if (item.hasAttr("Source") && item.hasAttr("Dest"))
            rules.emplace_back(item);
    return rules;
}

TComplexControl* sourceControl(Document& document, const Rule& rule) {
    TComplexControl* source = document.ControlByXSDPath(rule.Source);
    if (!source)
        gxPrint(Format("Control не найден (%s)", rule.Source));
    return source;
}

bool awaitsFormula(const Document& document, const Rule& rule) {
    return Trim(document.settings.fPogrVal).isEmpty() && std::ranges::any_of(rule.mappings, [](const Mapping& mapping) {
               return EqualText(mapping.Style, "stFormula");
           });
}

Table* sectionTable(Document& document, const QString& path) {
    TComplexControl* section = document.ControlByXSDPath(path);
    return section && section->type_ == TControlType::ctGrid ? section->table() : nullptr;
}

QString fieldText(const Document& document, const QString& path) {
    const TComplexControl* field = path.isEmpty() ? nullptr : document.ControlByXSDPath(path);
    return field ? field->text() : QString();
}

std::optional<QString> fieldValue(const Document& document, const Mapping& mapping) {
    const TComplexControl* field = document.ControlByXSDPath(mapping.unmarked());
    if (!field)
        return std::nullopt;
    // A classifier ("stKlass") shows "code=name", which is also what a classifier cell holds.
    return EqualText(mapping.Style, "stFormula") ? document.settings.fPogrVal : field->text();
}

QString shownAttribute(const GeometryAttributes& item, const QString& name) {
    return EqualText(name, "Formula") ? displayFormula(item.attr(name)) : item.attr(name);
}

LinkedParcels::LinkedParcels(const Document& document, const Rule& rule) {
    if (const PlanGeometry* geometry = document.geometryByName(newParcelsControl))
        for (const Parcel& parcel : geometry->parcels)
            if (EqualText(parcel.attr("ObjectType"), rule.ObjectType))
                byLink_[UpperCase(parcel.attr(rule.ChildField))].push_back(&parcel);
}

std::vector<const Parcel*> LinkedParcels::find(const QString& link) const {
    return byLink_.value(UpperCase(link));
}

void TableDraft::write(int row, const QString& columnPath, const QString& value, bool firstOnly) {
    auto columns = columnsByPath_.find(columnPath);
    if (columns == columnsByPath_.end()) {
        columns = columnsByPath_.insert(columnPath, {});
        for (int column = 0; column < table_.columnCount(); ++column)
            if (EqualText(table_.column(column).XSDPath, columnPath))
                columns->push_back(column);
    }
    if (row >= std::ssize(rows_))
        rows_.resize(row + 1, Row(table_.columnCount(), Cell::null()));
    for (int column : *columns) {
        rows_[row][column] = value;
        if (firstOnly)
            break;
    }
}

void TableDraft::apply(int rowCount) {
    rows_.resize(rowCount, Row(table_.columnCount(), Cell::null()));
    if (rows_ != table_.rows())
        table_.setRows(std::move(rows_));
}

} // namespace kivo::autofill
