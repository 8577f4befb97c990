#pragma once

#include "plan/xml/forestry/table_writer.h"
#include "plan/xml/styles.h"

// The flat tables of forest documents: one row for each record, no sums. Each is a table of columns that one writer
// runs; the family's style table names them.

namespace kivo::forest {

/// Runs one of the tables below.
void writeFlat(TObjXML& run, XmlNode descNode, XmlNode outNode, const TableSpec* spec);

/// An object group of a project's infrastructure objects from "4.6": its element, the kind of object below it, and the
/// object type that puts a record in it.
struct ObjectGroup {
    const char* element;
    const char* kind;
    const char* type;
};
/// The groups in their order.
std::span<const ObjectGroup> objectGroups();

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

// Their writers, by the names of their styles.
inline constexpr SectionWriter WriteAgricultureVolume = with<writeFlat, &agricultureVolume>;
inline constexpr SectionWriter WriteAgricultureLocation = with<writeFlat, &agricultureLocation>;
inline constexpr SectionWriter WriteVolumeResearch = with<writeFlat, &volumeResearch>;
inline constexpr SectionWriter WriteSPNA = with<writeFlat, &speciallyProtectedAreas>;
inline constexpr SectionWriter WriteRPA = with<writeFlat, &rarePlantsAnimals>;
inline constexpr SectionWriter WriteCharacteristicWaterObjects = with<writeFlat, &waterObjects>;
inline constexpr SectionWriter WriteLocationObject = with<writeFlat, &locationObject>;
inline constexpr SectionWriter WriteVolumeCuttings = with<writeFlat, &volumeCuttings>;
inline constexpr SectionWriter WriteDesignedFirePrevention = with<writeFlat, &designedFirePrevention>;
inline constexpr SectionWriter WriteFociHarmfulOrganisms = with<writeFlat, &fociHarmfulOrganisms>;
inline constexpr SectionWriter WriteDamageDeath = with<writeFlat, &damageDeath>;
inline constexpr SectionWriter WriteZonesRadioactiveContamination = with<writeFlat, &radioactiveZones>;
inline constexpr SectionWriter WriteListTaxationUnitRadioactiveZone = with<writeFlat, &radioactiveTaxationUnits>;
inline constexpr SectionWriter WriteAreaNeedReforestation = with<writeFlat, &areaNeedReforestation>;
inline constexpr SectionWriter WriteListReforestation = with<writeFlat, &listReforestation>;
inline constexpr SectionWriter WriteListForestCare = with<writeFlat, &listForestCare>;
inline constexpr SectionWriter WriteListProtection = with<writeFlat, &listProtection>;
inline constexpr SectionWriter WriteSurveyWork = with<writeFlat, &surveyWork>;
inline constexpr SectionWriter WriteLocationMeasure = with<writeFlat, &locationMeasure>;

/// "stObjectsForestType": existing and projected objects, each of forest infrastructure or not.
void WriteObjectsForestType(TObjXML& run, XmlNode descNode, XmlNode outNode);

} // namespace kivo::forest
