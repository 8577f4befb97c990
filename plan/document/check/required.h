#pragma once

#include <QString>

// A required rule is "true", "false", an XSD path (holds when that value is "true") or "path:value". A value is matched
// by what the form shows or by its code.

namespace kivo {

class Document;
class Table;
class TComplexControl;

/// The rule against the form's fields; inside a record list, those of its current record.
bool IsRequired(const Document& document, const QString& rule);
/// The rule against the cells of one row.
bool IsRequiredInGrid(const Table& table, const QString& rule, int row);
/// "path:value" against the cells of one row, a path alone against the whole form.
bool IsRequiredInTableRecord(const Table& table, const QString& rule, int row);

/// False when the control's rule asks for a parcel in the graphics and none matches. `row` is a row of the control's
/// table, or -1 for a field and for the current record of a record list.
bool TestSpatial(const TComplexControl& control, int row = -1);

} // namespace kivo
