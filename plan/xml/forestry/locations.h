#pragma once

#include "plan/xml/engine/run.h"

// Where a forest plot lies and whose it is: lists of quarters and taxation units, contaminated and protective areas,
// the plot's location with its purpose, and the forest users.

namespace kivo::forest {

/// "stLQTU": quarters and taxation units with their areas.
void WriteLQTU(TObjXML& run, XmlNode descNode, XmlNode outNode);
/// "stContamination": contaminated areas by location.
void WriteContamination(TObjXML& run, XmlNode descNode, XmlNode outNode);
/// "stEPA": especially protective areas by location.
void WriteEPA(TObjXML& run, XmlNode descNode, XmlNode outNode);
/// "stSelectSectionText": the ticked items of a section choice, joined by "; ", as the element's text. With
/// `suppressText` other than 0 nothing is written; the style table passes 0.
void WriteSelectSectionText(TObjXML& run, XmlNode descNode, XmlNode outNode, int suppressText);
/// "stDSP2": the plot's location with its special purpose, protection category and total area.
void WriteDSP2(TObjXML& run, XmlNode descNode, XmlNode outNode);
/// "stForestUser": one forest user with the signers, or the list of forest users.
void WriteForestUser(TObjXML& run, XmlNode descNode, XmlNode outNode);

} // namespace kivo::forest
