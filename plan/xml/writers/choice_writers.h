#pragma once

#include "plan/xml/engine/run.h"

namespace kivo {

/// "stChoice": the fields of the chosen alternative of the choice at the node's "Source".
void WriteChoice(TObjXML& run, XmlNode node, XmlNode out);
/// The same for the choice at another path.
void writeChoiceFrom(TObjXML& run, XmlNode node, const QString& source, XmlNode out);

/// One element `itemName` for each record of the chosen alternative.
void WriteMapPlanClients(TObjXML& run, XmlNode node, XmlNode out, const QString& itemName);

/// Fills `out` from an address value: down to the locality, or whole. `AddressOrLocation` is left to the caller.
void writeAddress(const TObjXML& run, const QString& value, XmlNode out, bool whole, const QString& prefix = {});

} // namespace kivo
