#pragma once

#include "plan/xml/engine/run.h"

// Who signs and who developed a forest project or a plot design: the form may name them apart from the forest user.

namespace kivo {

/// "stSigner": the partner's signers when that section is ticked and filled, otherwise the general ones.
void writeSigners(TObjXML& run, XmlNode node, XmlNode out);
/// "stPartner": the developer when that section is ticked, otherwise the forest user, with address and contacts.
void writeDeveloper(TObjXML& run, XmlNode node, XmlNode out);
/// "stPolDevAddress" and "stPolDevInfo": that party's address, or contacts, alone.
void writeDeveloperAddress(TObjXML& run, XmlNode node, XmlNode out);
void writeDeveloperContacts(TObjXML& run, XmlNode node, XmlNode out);

} // namespace kivo
