#pragma once

#include "plan/xml/engine/run.h"

// What a new parcel may be used for.

namespace kivo {

/// "stNaturalObject": a forest parcel described by the fields below the node's "Source".
void WriteNaturalObject(TObjXML& run, XmlNode node, XmlNode out);
/// "stMPNaturalObject": the same in a boundary plan, from one field or, in format 08, from a table.
void WriteMPNaturalObject(TObjXML& run, XmlNode node, XmlNode out);

/// "stMPLandPermittedUses": the chosen way of stating the permitted use.
void WriteMPLandPermittedUses(TObjXML& run, XmlNode node, XmlNode out);

} // namespace kivo
