#pragma once

#include "plan/xml/engine/run.h"

// The grouped resources of a plot: by purpose of provision and usage type, the commodity structure of its timber, and
// the planting characteristics by special purpose and protection category. Its stands by special purpose, farm and
// tree are taxation rates.

namespace kivo::forest {

/// "stTVFU": resources by purpose of provision and usage type, then by special purpose and farm.
void WriteTVFU(TObjXML& run, XmlNode descNode, XmlNode outNode);
/// "stCommodityStructurePDLU": the five assortments by object, special purpose and tree.
void WriteCommodityStructurePDLU(TObjXML& run, XmlNode descNode, XmlNode outNode);
/// "stPlantingCharacteristics": areas and volumes by age group, by special purpose and protection category.
void WritePlantingCharacteristics(TObjXML& run, XmlNode descNode, XmlNode outNode);

} // namespace kivo::forest
