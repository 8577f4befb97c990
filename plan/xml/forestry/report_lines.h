#pragma once

#include "plan/xml/engine/run.h"

// The tables of forest usage reports, and the lines of the reproduction, protection and fire-security reports that
// the report-rate classifier completes.

namespace kivo::forest {

/// "stwoodHarvesting", "stnotWoodHarvesting", "stmeasure": the usage report's tables.
void WriteWoodHarvesting(TObjXML& run, XmlNode node, XmlNode out);
void WriteNotWoodHarvesting(TObjXML& run, XmlNode node, XmlNode out);
void WriteMeasure(TObjXML& run, XmlNode node, XmlNode out);

/// "stReproduction", "stProtection", "stFireSecurity": one "row" per report line.
void WriteReproduction(TObjXML& run, XmlNode node, XmlNode out);
void WriteProtection(TObjXML& run, XmlNode node, XmlNode out);
void WriteFireSecurity(TObjXML& run, XmlNode node, XmlNode out);

} // namespace kivo::forest
