#pragma once

#include "plan/xml/engine/run.h"

// The grouped resources of a plot: by purpose of provision and usage type, the commodity structure of its timber, the
// stands by special purpose, farm and tree, and the planting characteristics by special purpose and protection
// category.

namespace kivo::forest {

/// "stTVFU": resources by purpose of provision and usage type, then by special purpose and farm.
void WriteTVFU(TObjXML& run, XmlNode descNode, XmlNode outNode);
/// "stCommodityStructurePDLU": the five assortments by object, special purpose and tree.
void WriteCommodityStructurePDLU(TObjXML& run, XmlNode descNode, XmlNode outNode);
/// "stATR2": plain averages of the plot and of each special purpose, and each stand's own resources.
void WriteATR2(TObjXML& run, XmlNode descNode, XmlNode outNode);
/// The section of "stATR2" when it is unticked while empty tables are asked for.
void WriteATR2Empty(XmlNode outNode);
/// "stPlantingCharacteristics": areas and volumes by age group, by special purpose and protection category.
void WritePlantingCharacteristics(TObjXML& run, XmlNode descNode, XmlNode outNode);

} // namespace kivo::forest
