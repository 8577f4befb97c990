#pragma once

#include "plan/xml/engine/run.h"

// The four tables of a forest declaration: wood harvesting, harvesting objects, other usage types and other usage
// objects, one "row" per record.

namespace kivo::forest {

/// "stHarvestingWood"; also a usage report's table under "forestUsageReport".
void WriteHarvestingWood(TObjXML& run, XmlNode node, XmlNode out);
/// "stHarvestingObject".
void WriteHarvestingObject(TObjXML& run, XmlNode node, XmlNode out);
/// "stotherUsageTypes".
void WriteOtherUsageTypes(TObjXML& run, XmlNode node, XmlNode out);
/// "stotherUsageObjects": only when the setting includes other objects.
void WriteOtherUsageObjects(TObjXML& run, XmlNode node, XmlNode out);

} // namespace kivo::forest
