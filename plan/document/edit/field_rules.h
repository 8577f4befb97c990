#pragma once

#include "plan/document/families.h"
#include "plan/document/model/control.h"

#include <QString>

#include <array>

// What follows when the *user* enters a value. Code that fills a document uses the plain setters instead.

namespace kivo {

/// After the user has left a text field, list or memo: remembers its text and fills the id of a coordinate system.
void FieldExit(TComplexControl& field);
/// After the user has picked a suggestion: fills the other fields that the preset with this caption names.
void DefaultsClick(TComplexControl& field);
/// The registry's id of a local coordinate system, or empty.
QString CoordSysIdByName(const QString& name);

/// Writes a KLADR choice into the field's siblings "KLADR", "OKATO" and "PostalCode".
void applyKladrChoice(TComplexControl& field, const QString& kladr, const QString& okato, const QString& postalCode);
/// "code=text" of a classifier's item, as a field or a cell holds it.
QString pickedValue(const ValueList& list, const ValueList::Item& item);
/// The classifier as its picker offers it now: one with "LoadTime" is narrowed by the field at its "FilterPath".
ValueList offeredItems(const Document& document, const ValueList& list);

/// Stores an edited cell and remembers its text for the column. A "Sum" or "ValueType" column takes its text as a
/// number, and throws when it is none.
void GridEditValueChanged(Table& table, int row, int column, Cell value);
/// False when the picker's buttons must do nothing, as a family's rules say.
bool canPickCell(const Table& table, int row, int column);
/// Stores what a picker returned and fills the cells that depend on it, as the families' rules say.
void applyPickedCell(Table& table, int row, int column, const QString& value);

/// A family's rules for the cells that the user picks, in plan/document/<family>/. Every member may stay empty.
struct FamilyCellRules {
    /// False when the picker's buttons of the cell must do nothing.
    bool (*canPick)(const Table& table, int row, int column) = nullptr;
    /// Fills the cells that depend on the picked one, which is stored already.
    void (*picked)(Table& table, int row, int column, const QString& value) = nullptr;
};

/// The families' rules, each in its own folder (plan/document/<family>/), as they registered them.
FamilyRegistry<const FamilyCellRules*>& familyCellRules();
/// Which of a KLADR choice's codes a column takes; empty for neither.
QString kladrCellValue(const TGridRecord& column, const QString& kladr, const QString& okato);
/// The code by which a pick list is filtered: that of the field at `filterpath` or, when the path begins with "#", of
/// the cell at the rest of the path in this row of `table` (which may be null).
QString pickListFilter(const Document& document, const QString& filterpath, const Table* table = nullptr, int row = -1);

} // namespace kivo
