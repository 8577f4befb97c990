#pragma once

#include "plan/xml/engine/run.h"

namespace kivo {

enum class AreaMode {
    ComputedWithFormula, ///< from a table's first cell, with the permissible error and its formula
    Computed,            ///< the same without the formula
    Typed,               ///< from a field, without an error
    TypedWithInaccuracy, ///< from a field, with the error typed beside it
};

/// The area at the node's "Source" and its unit.
void WriteArea(TObjXML& run, XmlNode node, XmlNode out, AreaMode mode);

/// Whether the areas of this boundary plan carry the formula of their error.
bool areaHasFormula(const TObjXML& run);

/// |first - second| of two typed numbers, exact to the last digit, in the form of typedDecimal; nullopt when either
/// is no number or the difference needs more than 36 digits.
std::optional<QString> absoluteDifference(const QString& first, const QString& second);

/// A typed area in whole square metres: digit for digit when it is whole, else rounded on its digits, halves to even;
/// nullopt when it is no number.
std::optional<QString> wholeMetres(const QString& typed);

/// "stMPDelta": the absolute difference of the numbers in the fields "Field1" and "Field2".
void writeAreaDifference(TObjXML& run, XmlNode node, XmlNode out);

} // namespace kivo
