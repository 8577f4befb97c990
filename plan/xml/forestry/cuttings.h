#pragma once

#include "plan/xml/engine/run.h"

// Cuttings of a forest project: their volumes by special purpose, type of cutting and farm, and where they lie.

namespace kivo::forest {

/// "stVolumeCuttingsWood": area, root and liquid volume summed by special purpose, type of cutting and farm.
void WriteVolumeCuttingsWood(TObjXML& run, XmlNode descNode, XmlNode outNode);
/// "stLocationCuttings": the cuttings by location, from "4.6" grouped by special purpose.
void WriteLocationCuttings(TObjXML& run, XmlNode descNode, XmlNode outNode);

struct Grouping;
/// The declarations of the two, which their files are read back by.
extern const Grouping volumeCuttingsGroups;
extern const Grouping locationCuttingsGroups;

} // namespace kivo::forest
