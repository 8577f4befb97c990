#pragma once

#include "plan/xml/engine/run.h"

// The forest area by special purpose and protection category, and the lands by their categories, summed by groups.

namespace kivo::forest {

/// "stDSP": area and percent by special purpose, group of protection categories and category.
void WriteDSP(TObjXML& run, XmlNode descNode, XmlNode outNode);
/// "stLandDistribution": the eleven land-category areas, in all and by special purpose and protection category.
void WriteLandDistribution(TObjXML& run, XmlNode descNode, XmlNode outNode);

struct Grouping;
/// The declaration of "stDSP", which its files are read back by.
extern const Grouping distributionGroups;

/// The group of protection categories that a category "code=name" belongs to; numbered below "4.7".
QString ProtectionGroupCaption(const QString& category, const QString& version);

} // namespace kivo::forest
