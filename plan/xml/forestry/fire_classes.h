#pragma once

#include "plan/xml/engine/run.h"
#include "plan/xml/forestry/table_writer.h"

#include <span>

namespace kivo::forest {

/// "stCharacteristicFireClasses": the area in each natural fire danger class by location; from "4.6" with the sums,
/// the middle class weighted by area and the share of each class.
void WriteCharacteristicFireClasses(TObjXML& run, XmlNode descNode, XmlNode outNode);
/// The columns of a row as the writer writes them: those of the table from "4.6" (`grouped`), or the flat rows of the
/// older versions, where 4.1 and 4.2 give the fifth class twice.
std::span<const Column> fireClassColumns(bool grouped);

struct Grouping;
/// The declaration of the section, which its files are read back by.
extern const Grouping fireClassGroups;

} // namespace kivo::forest
