#pragma once

#include "plan/xml/engine/run.h"

// Where the plots of a forest declaration or a reforestation project lie: one "row" per object of the coordinate
// table, with its location, areas, binding point and explication.

namespace kivo::forest {

/// "stlocationInformation". Reads fixed tables, not the node's "Source".
void WriteLocationInformation(TObjXML& run, XmlNode node, XmlNode out);

} // namespace kivo::forest
