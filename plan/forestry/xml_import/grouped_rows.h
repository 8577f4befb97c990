#pragma once

#include "framework/core/xml.h"
#include "plan/forestry/xml_import/xml_import.h"
#include "plan/xml/forestry/grouping.h"

#include <span>

// The grouped sections read back by the declarations that their writers run (plan/xml/forestry/grouping.h).

namespace kivo {
class TComplexControl;
}

namespace kivo::forest {

/// Reads a grouped section into one record for each row of the innermost level that holds rows, with the keys of the
/// rows around it and its own sums in the columns they were made of. A key that the writer would not give back as it
/// stands (a special purpose that it writes as one of the three captions), and a key that a function makes of a cell
/// of a level below (a group's caption of its categories) that the records below do not give, stay counted as not
/// read. Before "4.6" the section's rows are flat: by the grouping's `flat` (or `flat` given here), or else each
/// holding the keys and sums of the levels by their names. Returns whether any record was read.
bool readGrouping(ImportContext& context, TComplexControl& control, XmlNode element, const Grouping& spec,
                  std::span<const Column> flat = {});

} // namespace kivo::forest
