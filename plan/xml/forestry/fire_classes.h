#pragma once

#include "plan/xml/engine/run.h"

namespace kivo::forest {

/// "stCharacteristicFireClasses": the area in each natural fire danger class by location; from "4.6" with the sums,
/// the middle class weighted by area and the share of each class.
void WriteCharacteristicFireClasses(TObjXML& run, XmlNode descNode, XmlNode outNode);

} // namespace kivo::forest
