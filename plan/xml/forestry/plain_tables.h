#pragma once

#include "plan/xml/forestry/table_writer.h"

// The flat tables of forest documents: one row for each record, no sums. Each is a table of columns that one writer
// runs; the family's style table names them.

namespace kivo::forest {

/// Runs one of the tables below.
void writeFlat(TObjXML& run, XmlNode node, XmlNode out, const TableSpec* spec);

// Use of resources and protected areas.
extern const TableSpec agricultureVolume, agricultureLocation, volumeResearch, speciallyProtectedAreas,
    rarePlantsAnimals, waterObjects;
// Objects and cuttings for them.
extern const TableSpec locationObject, volumeCuttings;
// Fire prevention, damage and radioactive zones.
extern const TableSpec designedFirePrevention, fociHarmfulOrganisms, damageDeath, radioactiveZones,
    radioactiveTaxationUnits;
// Reforestation, care, protection, survey and measures.
extern const TableSpec areaNeedReforestation, listReforestation, listForestCare, listProtection, surveyWork,
    locationMeasure;

/// "stObjectsForestType": existing and projected objects, each of forest infrastructure or not.
void writeObjectsForestType(TObjXML& run, XmlNode node, XmlNode out);

} // namespace kivo::forest
