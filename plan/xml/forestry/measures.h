#pragma once

#include "plan/xml/engine/run.h"

#include <QStringList>

// Measures of a forest project: protection, sanitary and recreational measures, forest care and reforestation, as rows
// in the older versions and summed by groups from "4.6".

namespace kivo::forest {

struct Grouping;

/// "stPrevention": fourteen quantities of protection measures by special purpose and location.
void WritePrevention(TObjXML& run, XmlNode descNode, XmlNode outNode);
/// "stSanitaryRecreationalMeasures": measures with their areas and volumes by special purpose.
void WriteSanitaryRecreationalMeasures(TObjXML& run, XmlNode descNode, XmlNode outNode);
/// "stAreaForestCare": areas of forest care by farm, tree and type of care.
void WriteAreaForestCare(TObjXML& run, XmlNode descNode, XmlNode outNode);
/// "stReforestationPlan": reforestation by land category and method, with the average annual volumes.
void WriteReforestationPlan(TObjXML& run, XmlNode descNode, XmlNode outNode);

/// The elements of a "resources" block of the grouped prevention, of the sanitary and recreational measures and of
/// forest care, and those of the reforestation plan's volumes by method, in the order in which their writers put them,
/// without a prefix.
QStringList preventionQuantities();
QStringList sanitaryQuantities();
QStringList careQuantities();
QStringList reforestationQuantities();

/// The groupings of the prevention and of the sanitary and recreational measures, of forest care and of the
/// reforestation plan (from "4.6" a record a land category, with its volumes by method), each with its rows of the
/// older versions where it has them (the plan's: its land category, then its volumes by method, whose columns the
/// average annual volumes take as well); the import reads their files by the same declarations.
extern const Grouping preventionGroups;
extern const Grouping sanitaryGroups;
extern const Grouping careGroups;
extern const Grouping reforestationGroups;

} // namespace kivo::forest
