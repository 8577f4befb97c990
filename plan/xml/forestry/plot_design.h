#pragma once

#include "plan/xml/engine/run.h"

// The sections of a forest plot design: usage types and encumbrances by location, the taxation rates of the plot's
// objects folded into objects, taxation rows, storeys and trees, and the layout plan with each object's boundary.

namespace kivo::forest {

/// "stTPU": the usage types of the plot with their locations.
void WriteTPU(TObjXML& run, XmlNode descNode, XmlNode outNode);
/// "stDesigningUsePDLU": the designed use, usage type by location.
void WriteDesigningUsePDLU(TObjXML& run, XmlNode descNode, XmlNode outNode);
/// "stEncumbrancesPDLU": usage type, decision, date and location of each encumbrance.
void WriteEncumbrancesPDLU(TObjXML& run, XmlNode descNode, XmlNode outNode);
/// "stObjectTaxationRatesPDLU": one flat grid folded into objects, taxation rows, storeys and trees.
void WriteObjectTaxationRatesPDLU(TObjXML& run, XmlNode descNode, XmlNode outNode);
/// "stlayoutPlanPDLU": the layout plan, each row with the explication of its object's boundary.
void WriteLayoutPlanPDLU(TObjXML& run, XmlNode descNode, XmlNode outNode);
/// "stObjectsPDLU": the objects of the plot with an area per location.
void WriteObjectsPDLU(TObjXML& run, XmlNode descNode, XmlNode outNode);

/// The path of the coordinate table of a plot design.
constexpr auto plotCoordinateTable = "/forestPlotDesignDocumentation/coordTable";

} // namespace kivo::forest
