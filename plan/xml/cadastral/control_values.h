#pragma once

#include "plan/xml/engine/run.h"

// Sections that are put together from single controls below the node's "Source".

namespace kivo {

/// The control at `base`/`name`, whatever its kind, as a child of `out`; as an attribute when the name has "@".
void WriteControlElement(TObjXML& run, const QString& base, const QString& name, XmlNode out);

/// "stMapPlanAddress": an address whose parts are separate fields.
void WriteMapPlanAddress(TObjXML& run, XmlNode node, XmlNode out);
/// "stStructAddress": the address in one address field.
void WriteStructAddress(TObjXML& run, XmlNode node, XmlNode out);

/// "stExplanatoryNote" of a map-plan of territory.
void WriteExplanatoryNote(TObjXML& run, XmlNode node, XmlNode out);

/// "stAppliedFilePDF": the file chosen in a file field.
void WriteAppliedFilePDF(TObjXML& run, XmlNode node, XmlNode out);
/// "stMenuToBool": whether the first item of a list is chosen.
void WriteMenuToBool(TObjXML& run, XmlNode node, XmlNode out);

} // namespace kivo
