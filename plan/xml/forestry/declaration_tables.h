#pragma once

#include "plan/xml/engine/run.h"

#include <array>

// The four tables of a forest declaration: wood harvesting, harvesting objects, other usage types and other usage
// objects, one "row" per record. Each is a set of rows of the forest table writer, which the reader of declarations
// walks as well.

namespace kivo::forest {

struct TableSpec;

/// The declaration's tables, in the order of the document.
enum class DeclarationTable { HarvestingWood, HarvestingObject, OtherUsageTypes, OtherUsageObjects };
inline constexpr std::array declarationTables{DeclarationTable::HarvestingWood, DeclarationTable::HarvestingObject,
                                              DeclarationTable::OtherUsageTypes, DeclarationTable::OtherUsageObjects};

/// The rows of a table.
const TableSpec& declarationTable(DeclarationTable table);
/// Its form path ("/forestDeclaration/harvestingWood").
const char* declarationTablePath(DeclarationTable table);
/// Its element below the document's root ("harvestingWood"), the last step of its path.
const char* declarationTableElement(DeclarationTable table);
/// Its title where the user picks a table to copy from.
const char* declarationTableTitle(DeclarationTable table);

/// "stHarvestingWood"; also a usage report's table under "forestUsageReport".
void WriteHarvestingWood(TObjXML& run, XmlNode node, XmlNode out);
/// "stHarvestingObject".
void WriteHarvestingObject(TObjXML& run, XmlNode node, XmlNode out);
/// "stotherUsageTypes".
void WriteOtherUsageTypes(TObjXML& run, XmlNode node, XmlNode out);
/// "stotherUsageObjects": only when the setting includes other objects.
void WriteOtherUsageObjects(TObjXML& run, XmlNode node, XmlNode out);

} // namespace kivo::forest
