#include "plan/xml/forestry/plain_tables.h"

#include "framework/core/text.h"

namespace kivo::forest {
namespace {

constexpr Entry ns3{TableForm::Numbered, "ns3:"};
constexpr Entry ns4{TableForm::Numbered, "ns4:"};
constexpr Entry ns5{TableForm::Numbered, "ns5:"};

constexpr auto text = Value::Text;
constexpr auto classifier = Value::Classifier;
constexpr auto raw = Value::RawClassifier;
constexpr auto location = Value::Location;
constexpr auto always = When::Always;
constexpr auto filled = When::NonEmpty;

// Use of resources and protected areas.

constexpr Column agricultureVolumeColumns[] = {
    {"resource", contains("row/resource"), classifier},
    {"typeResource", contains("row/typeResource")},
    {"area", contains("row/area"), text, always, since("4.6")},
    {"unitType", contains("row/unitType"), classifier},
    // Found by its ending, so that "fundAnnual" is never taken for it.
    {"fund", endsWith("fund")},
    {"fundAnnual", contains("row/fundAnnual")},
};

constexpr Column agricultureLocationColumns[] = {
    {"measure", contains("row/measure"), classifier, always, since("4.6")},
    {"location", contains("row/location"), location},
    {"area", contains("row/area")},
    {"resource", contains("row/resource"), classifier, always, before("4.6")},
    {"typeHarvesting", contains("row/typeHarvesting"), text, always, before("4.6")},
    {"unitType", contains("row/unitType"), classifier},
    {"volume", contains("row/volume")},
};

constexpr Column volumeResearchColumns[] = {
    {"measure", contains("row/measure"), classifier, always, since("4.6")},
    {"location", contains("row/location"), location},
    {"area", contains("row/area")},
    {"unitType", contains("row/unitType"), classifier},
    {"volume", contains("row/volume")},
};

// The column "location" holds plain text here.
constexpr Column speciallyProtectedAreaColumns[] = {
    {"speciallyProtectedNaturalArea", contains("speciallyProtectedNaturalArea"), text, filled},
    {"position", contains("location"), text, always, since("4.6")},
    {"securityMode", contains("securityMode"), text, filled},
    {"event", contains("event"), text, filled},
    {"location", contains("location"), text, always, before("4.6")},
};

constexpr Column rarePlantsAnimalsColumns[] = {
    {"location", contains("location"), Value::Unwrapped, always, before("4.6")},
    {"area", contains("area"), text, filled, before("4.6")},
    {"species", contains("species"), text, filled, before("4.6")},
    {"restrictions", contains("restrictions"), text, filled, before("4.6")},
    {"basisProtection", contains("basisProtection"), text, filled, before("4.6")},
    {"ns4:location", contains("location"), Value::Unwrapped, always, since("4.6")},
    {"ns4:area", contains("area"), text, always, since("4.6")},
    {"ns4:species", contains("species"), text, always, since("4.6")},
    {"ns4:restrictions", contains("restrictions"), text, always, since("4.6")},
    {"ns4:basisProtection", contains("basisProtection"), text, always, since("4.6")},
};

constexpr Column waterObjectColumns[] = {
    {"waterObject", contains("characteristicWaterObjects/row/waterObject"), text, filled},
    {"location", contains("characteristicWaterObjects/row/location"), location, always, onlyEarly},
    {"location", contains("characteristicWaterObjects/row/location"), Value::Unwrapped, always, notEarly},
    {"area", contains("characteristicWaterObjects/row/area"), Value::Number},
};

// Objects and cuttings for them: each part is sought behind these prefixes in turn.

constexpr const char* objectPrefixes[] = {"locationObjectRow/", "locationObject/row/", "/row/"};
constexpr const char* cuttingPrefixes[] = {"volumeCuttingsRow/", "volumeCuttings/row/"};

constexpr Column locationObjectColumns[] = {
    {"object", contains("object"), raw, filled},
    {"measure", contains("measure"), Value::Measure, filled, before("4.6")},
    {"location", contains("location"), location},
    {"area", contains("area"), text, filled},
    {"length", contains("length"), text, always, before("4.6")},
    {"length", contains("length"), Value::Number, always, since("4.6")},
    {"measure", contains("measure"), Value::Measure, filled, since("4.6")},
    {"characteristic", contains("characteristic")},
    {"rootVolume", contains("rootVolume"), text, filled, before("4.6")},
    {"rootConiferVolume", contains("rootConiferVolume"), text, filled, before("4.6")},
    {"liquidVolume", contains("liquidVolume"), text, filled, before("4.6")},
    {"liquidConiferVolume", contains("liquidConiferVolume"), text, filled, before("4.6")},
    {"year", maybe("year"), text, always, since("4.6")},
};

constexpr Column volumeCuttingsColumns[] = {
    {"object", contains("object"), raw, filled},
    {"location", contains("location"), location},
    {"area", contains("area"), text, filled},
    {"rootVolume", contains("rootVolume"), text, filled},
    {"rootConiferVolume", contains("rootConiferVolume"), text, filled},
    {"liquidVolume", contains("liquidVolume"), text, filled},
    {"liquidConiferVolume", contains("liquidConiferVolume"), text, filled},
};

// Fire prevention, damage and radioactive zones.

constexpr Column designedFirePreventionColumns[] = {
    {"firePreventionObject", contains("firePreventionObject"), text, filled},
    {"typeEvent", contains("typeEvent"), text, filled},
    {"position", contains("position"), text, filled, since("4.6")},
    // The one location of these tables that an empty cell leaves out.
    {"location", contains("designedFirePrevention/row/location"), location, filled},
    {"specialPurpose", contains("/row/specialPurpose"), Value::Purpose, always, {"4.3", "4.4"}},
    {"specialPurpose", contains("/row/specialPurpose"), Value::NamePart, always, notOld},
    {"unitType", contains("designedFirePrevention/row/unitType"), raw, filled},
    {"need", contains("designedFirePrevention/row/need")},
    {"availability", contains("designedFirePrevention/row/availability")},
    {"designedTotalVolume", contains("designedFirePrevention/row/designedTotalVolume")},
    {"designedAnnualVolume", contains("designedFirePrevention/row/designedAnnualVolume")},
    {"deadlines", contains("deadlines")},
};

constexpr Column fociHarmfulOrganismsColumns[] = {
    {"name", contains("fociHarmfulOrganisms/row/name"), text, filled},
    {"specialPurpose", contains("specialPurpose"), Value::Purpose, filled, onlyOld},
    {"specialPurpose", contains("specialPurpose"), Value::NamePart, filled, notOld},
    {"location", contains("fociHarmfulOrganisms/row/location"), location},
    {"area", contains("fociHarmfulOrganisms/row/area"), text, filled},
    {"measure", contains("fociHarmfulOrganisms/row/measure"), text, filled},
};

constexpr Column damageDeathColumns[] = {
    {"name", contains("damageDeath/row/name"), text, filled},
    {"specialPurpose", contains("specialPurpose"), Value::Purpose, filled, onlyOld},
    {"specialPurpose", contains("specialPurpose"), Value::NamePart, filled, notOld},
    {"location", contains("damageDeath/row/location"), location},
    {"areaDamage", contains("damageDeath/row/areaDamage"), text, filled},
    {"areaDeath", contains("damageDeath/row/areaDeath"), text, filled},
};

constexpr Column radioactiveZoneColumns[] = {
    {"location", contains("zonesRadioactiveContamination/row/location"), location},
    {"area", contains("area"), text, filled, since("4.5")},
    {"contaminatedZone", contains("contaminatedZone"), text, filled},
    {"installationWarningBoards", contains("installationWarningBoards"), text, filled},
    {"radiationControl", contains("radiationControl"), text, filled},
    {"dosimetricControl", contains("dosimetricControl"), text, filled},
    {"otherEvents", contains("otherEvents"), text, filled},
};

constexpr Column radioactiveTaxationUnitColumns[] = {
    {"location", contains("listTaxationUnitRadioactiveZone/row/location"), location},
    {"area", contains("row/area"), text, filled},
    {"contaminatedZone", contains("contaminatedZone"), text, filled},
    {"usageRestriction", contains("usageRestriction"), text, filled},
};

// Reforestation, care, protection, survey and measures.

constexpr Column areaNeedReforestationColumns[] = {
    {"landCategory", contains("landCategory"), raw, filled},
    {"location", contains("areaNeedReforestation/row/location"), location},
    {"area", contains("row/area"), text, filled},
};

constexpr Column listReforestationColumns[] = {
    {"landCategory", contains("landCategory"), raw, filled},
    {"location", contains("/row/location"), location},
    {"area", contains("row/area"), text, filled},
    {"conditionsProjectedMethod", contains("conditionsProjectedMethod"), text, filled},
};

constexpr Column listForestCareColumns[] = {
    {"typeCare", contains("typeCare"), text, filled},
    {"location", contains("listForestCare/row/location"), location},
    {"tree", contains("listForestCare/row/tree"), raw, filled},
    {"area", contains("row/area"), text, filled},
};

constexpr Column listProtectionColumns[] = {
    {"objectProtection", contains("objectProtection"), text, filled},
    {"measureProtection", contains("measureProtection"), text, filled},
    {"location", contains("listProtection/row/location"), location},
    {"area", contains("row/area"), text, filled},
    {"unitType", contains("row/unitType"), raw, filled},
    {"volume", contains("row/volume"), text, filled},
};

constexpr Column surveyWorkColumns[] = {
    {"characteristics", {}, Value::Container},
    {"characteristics/typeWork", contains("characteristics/typeWork"), text, filled},
    {"characteristics/characteristic", contains("characteristics/characteristic"), text, filled},
    {"characteristics/volume", contains("characteristics/volume"), text, filled},
    {"location", contains("row/location"), location},
    {"area", contains("row/area"), text, filled},
};

constexpr Column locationMeasureColumns[] = {
    {"measure", contains("locationMeasure/row/measure"), raw, filled},
    {"location", contains("locationMeasure/row/location"), location},
    {"area", contains("row/area"), text, filled},
    {"unitType", contains("row/unitType"), raw, filled, before("4.6")},
    {"volume", contains("row/volume"), text, filled, before("4.6")},
    {"year", contains("row/year"), text, filled},
};

// From "4.6" the objects go into groups by their type, each place in a list of its own.
constexpr Column objectsByTypeColumns[] = {
    {"ns15:object", endsWith("object"), raw, filled},
    {"ns15:areaObject", contains("area"), text, filled},
    {"ns15:locationInfo", {}, Value::Container},
    {"ns15:locationInfo/ns15:row", {}, Value::Container},
    {"ns15:locationInfo/ns15:row/ns15:location", contains("location"), location},
    {"ns15:locationInfo/ns15:row/ns15:area", contains("area"), text, filled},
    {"ns15:locationInfo/ns15:row/ns15:length", contains("length"), Value::Number},
    {"ns15:locationInfo/ns15:row/ns15:measure", contains("measure"), Value::Measure, filled},
    {"ns15:locationInfo/ns15:row/ns15:characteristic", contains("characteristic")},
    {"ns15:locationInfo/ns15:row/ns15:year", maybe("year")},
};
constexpr TableSpec objectsByType{
    {TableForm::Always, "ns3:", false, true}, objectsByTypeColumns, "ns15:row", objectPrefixes};

constexpr ObjectGroup groups[] = {
    {"ns15:existingObjects", "ns15:forestInfrastructure", "Существующий объект лесной инфраструктуры"},
    {"ns15:existingObjects", "ns15:nonforestInfrastructure",
     "Существующий объект, не связанный с созданием лесной инфраструктуры"},
    {"ns15:projectedObjects", "ns15:forestInfrastructure", "Проектируемый объект лесной инфраструктуры"},
    {"ns15:projectedObjects", "ns15:nonforestInfrastructure",
     "Проектируемый объект, не связанный с созданием лесной инфраструктуры"},
};

} // namespace

std::span<const ObjectGroup> objectGroups() {
    return groups;
}

void writeFlat(TObjXML& run, XmlNode node, XmlNode out, const TableSpec* spec) {
    writeTable(run, node, out, *spec);
}

const TableSpec agricultureVolume{ns3, agricultureVolumeColumns};
const TableSpec agricultureLocation{ns3, agricultureLocationColumns};
const TableSpec volumeResearch{ns3, volumeResearchColumns};
const TableSpec speciallyProtectedAreas{ns4, speciallyProtectedAreaColumns};
const TableSpec rarePlantsAnimals{ns4, rarePlantsAnimalsColumns};
const TableSpec waterObjects{ns5, waterObjectColumns};
const TableSpec locationObject{ns3, locationObjectColumns, "row", objectPrefixes};
const TableSpec volumeCuttings{ns3, volumeCuttingsColumns, "row", cuttingPrefixes};
const TableSpec designedFirePrevention{ns5, designedFirePreventionColumns};
const TableSpec fociHarmfulOrganisms{ns5, fociHarmfulOrganismsColumns};
const TableSpec damageDeath{ns5, damageDeathColumns};
const TableSpec radioactiveZones{ns5, radioactiveZoneColumns};
const TableSpec radioactiveTaxationUnits{ns5, radioactiveTaxationUnitColumns};
const TableSpec areaNeedReforestation{ns5, areaNeedReforestationColumns};
const TableSpec listReforestation{ns5, listReforestationColumns};
const TableSpec listForestCare{ns5, listForestCareColumns};
const TableSpec listProtection{ns5, listProtectionColumns};
const TableSpec surveyWork{ns3, surveyWorkColumns};
const TableSpec locationMeasure{ns3, locationMeasureColumns};

void WriteObjectsForestType(TObjXML& run, XmlNode node, XmlNode out) {
    const Section section = openSection(run, node, out, objectsByType.entry);
    if (section.stopped)
        return;
    const Found type = findColumn(run, section, contains("objectType"), objectPrefixes);
    XmlNode groupElement;
    for (const ObjectGroup& group : groups) {
        if (!groupElement || groupElement.name() != group.element)
            groupElement = section.rows.addChild(group.element);
        Section kind = section;
        kind.rows = groupElement.addChild(group.kind);
        // A record that names no type is an existing object of forest infrastructure.
        std::vector<int> records;
        for (int row = 0; row < section.rowCount(); ++row)
            if (const QString typed = cellText(section, row, type);
                EqualText(typed, group.type) || (&group == &groups[0] && typed.isEmpty()))
                records.push_back(row);
        writeRecords(run, kind, objectsByType, {}, &records);
    }
}

} // namespace kivo::forest
