#pragma once

#include "plan/xml/engine/run.h"

// The tables of a technical plan: each row of the one at the node's "Source" becomes an element named by its "Caption".

namespace kivo {

void WriteSubConstruction(TObjXML& run, XmlNode node, XmlNode out);
void WriteSubBuilding(TObjXML& run, XmlNode node, XmlNode out);
void WriteFlatApartment(TObjXML& run, XmlNode node, XmlNode out);

} // namespace kivo
