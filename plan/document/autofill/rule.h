#pragma once

#include "plan/document/document.h"
#include "plan/parcels/plan_geometry.h"

/// What the autofill rules share: the rule as the description gives it, and the two ends of a mapping.
namespace kivo::autofill {

/// A "Column" of a rule.
struct Mapping {
    QString Source;
    QString Dest;
    QString Style;
    bool takesValue = false; ///< "SourceType" is "stValue"

    /// A source with "#" in it names no attribute or column, but a constant or a field.
    bool isMarked() const { return Source.contains('#'); }
    QString unmarked() const { return QString(Source).remove('#'); }
};

/// An "Item" of the description's "Recalc" element.
struct Rule {
    XmlNode node;
    QString Source;
    QString Dest;
    QString Style;
    QString ParentField;
    QString ChildField;
    QString ObjectType;
    std::vector<Mapping> mappings;

    explicit Rule(XmlNode element);
    bool hasStyle(const char* style) const;
    bool isNoGrid() const;
};

/// The rules that have a source and a destination, in order.
std::vector<Rule> fillRules(XmlNode recalc);

/// Whether the rule files the formula of Mt and the settings have none: its table is then left as it was, for an
/// empty formula is no value that the registry takes.
bool awaitsFormula(const Document& document, const Rule& rule);

/// The control that the rule reads; a missing one is traced.
TComplexControl* sourceControl(Document& document, const Rule& rule);

/// The table of the table section at this path; null for anything else.
Table* sectionTable(Document& document, const QString& path);

/// What the control at this path shows; empty when there is none.
QString fieldText(const Document& document, const QString& path);

/// The text of the field that the mapping names, or the formula of Mt for "stFormula"; nothing without such a field.
std::optional<QString> fieldValue(const Document& document, const Mapping& mapping);

/// An attribute of a parcel or contour as a table shows it.
QString shownAttribute(const GeometryAttributes& item, const QString& name);

/// The new parcels of the rule's object type, by the value of its "ChildField". An absent attribute counts as empty.
class LinkedParcels {
public:
    LinkedParcels(const Document& document, const Rule& rule);
    std::vector<const Parcel*> find(const QString& link) const;

private:
    QHash<QString, std::vector<const Parcel*>> byLink_;
};

/// New contents of a table, applied at once. Rows and cells that are not written keep their values.
class TableDraft {
public:
    explicit TableDraft(Table& table) : table_(table), rows_(table.rows()) {}

    /// Into every column with this path, or only the first; rows are added as needed.
    void write(int row, const QString& columnPath, const QString& value, bool firstOnly = false);
    void apply(int rowCount);

private:
    Table& table_;
    std::vector<Row> rows_;
    QHash<QString, std::vector<int>> columnsByPath_;
};

} // namespace kivo::autofill
