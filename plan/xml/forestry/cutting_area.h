#pragma once

#include "plan/xml/engine/run.h"

// The coordinates and the taxation descriptions of a cutting area.

namespace kivo::forest {

/// The coordinate block of one object of the cutting-area coordinate table: "CsCode", "binding", "explication".
void WriteCuttingCoordTable(TObjXML& run, const QString& key, XmlNode parent);
/// "stCoordinateCuttingFgis": the block of the run's quarter, or of the object that the source field names.
void WriteCoordinateCuttingFgis(TObjXML& run, XmlNode node, XmlNode out);
/// "stTaxationDescriptionsFgis": the totals of the stock, then a "taxationDescription" for each row.
void WriteTaxationDescriptionsFgis(TObjXML& run, XmlNode node, XmlNode out);

} // namespace kivo::forest
