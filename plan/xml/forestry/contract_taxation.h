#pragma once

#include "plan/xml/engine/run.h"

// The contract, the extended attachments and the taxation objects of a document of the forest information system;
// the kinds of use of a report's contract.

namespace kivo::forest {

/// "stContractUsageTypes": each kind of use of the contract as an element of its own, named as the node, with the
/// reference's id and name; the node's element holds the first, the others follow it.
void WriteContractUsageTypes(TObjXML& run, XmlNode node, XmlNode out);

/// "stContractFgis": type, number, date and registration number of each row.
void WriteContractFgis(TObjXML& run, XmlNode node, XmlNode out);
/// "stAttachExtended": each attached file with a new id, its reference and its MD5 digest.
void WriteAttachExtended(TObjXML& run, XmlNode node, XmlNode out);
/// "stTaxObjectsFgis": each taxation object with its coordinates.
void WriteTaxObjectsFgis(TObjXML& run, XmlNode node, XmlNode out);

} // namespace kivo::forest
