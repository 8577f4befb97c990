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

/// "stMPDelta": the absolute difference of the numbers in the fields "Field1" and "Field2".
void writeAreaDifference(TObjXML& run, XmlNode node, XmlNode out);

} // namespace kivo
