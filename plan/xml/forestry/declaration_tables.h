#pragma once

#include "plan/xml/engine/run.h"
#include "plan/xml/forestry/plain_tables.h"

#include <array>

// The four tables of a forest declaration: wood harvesting, harvesting objects, other usage types and other usage
// objects, one "row" per record. Each is a set of rows of the forest table writer, which the reader of declarations
// walks as well.

namespace kivo::forest {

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

extern const TableSpec harvestingWoodRows, harvestingObjectRows, otherUsageTypesRows, otherUsageObjectsRows;
/// "stHarvestingWood"; also a usage report's table under "forestUsageReport".
inline constexpr SectionWriter WriteHarvestingWood = with<writeFlat, &harvestingWoodRows>;
/// "stHarvestingObject".
inline constexpr SectionWriter WriteHarvestingObject = with<writeFlat, &harvestingObjectRows>;
/// "stotherUsageTypes".
inline constexpr SectionWriter WriteOtherUsageTypes = with<writeFlat, &otherUsageTypesRows>;
/// "stotherUsageObjects": only when the setting includes other objects.
void WriteOtherUsageObjects(TObjXML& run, XmlNode node, XmlNode out);

} // namespace kivo::forest
