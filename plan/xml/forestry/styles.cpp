// The section styles of forest documents. A style is one row here: its name and its writer, which lives in this folder.
// Keep the rows of one document kind in one block, so that several writers can be added at once.

#include "plan/xml/styles.h"
#include "plan/xml/forestry/content_writers.h"
#include "plan/xml/forestry/contract_taxation.h"
#include "plan/xml/forestry/cutting_area.h"
#include "plan/xml/forestry/cuttings.h"
#include "plan/xml/forestry/declaration_tables.h"
#include "plan/xml/forestry/distribution.h"
#include "plan/xml/forestry/fire_classes.h"
#include "plan/xml/forestry/inspector_applicant.h"
#include "plan/xml/forestry/location_information.h"
#include "plan/xml/forestry/locations.h"
#include "plan/xml/forestry/measures.h"
#include "plan/xml/forestry/parties.h"
#include "plan/xml/forestry/plain_tables.h"
#include "plan/xml/forestry/report_lines.h"
#include "plan/xml/forestry/schemes_attachments.h"
#include "plan/xml/forestry/taxation_rates.h"

namespace kivo {
namespace {

const SectionStyle styles[] = {
    // Any forest document.
    {"stContent", WriteContent},

    // Forest development projects and plot designs.
    {"stSigner", writeSigners},
    {"stPartner", writeDeveloper},
    {"stPolDevAddress", writeDeveloperAddress},
    {"stPolDevInfo", writeDeveloperContacts},
    {"stLQTU", forest::WriteLQTU},
    {"stContamination", forest::WriteContamination},
    {"stEPA", forest::WriteEPA},
    {"stSelectSectionText", forest::WriteSelectSectionText},
    {"stDSP2", forest::WriteDSP2},
    {"stForestUser", forest::WriteForestUser},

    // Forest development projects: grouped tables.
    {"stDSP", forest::WriteDSP},
    {"stLandDistribution", forest::WriteLandDistribution},
    {"stVolumeCuttingsWood", forest::WriteVolumeCuttingsWood},
    {"stATR", forest::WriteATR},
    {"stPrevention", forest::WritePrevention},
    {"stSanitaryRecreationalMeasures", forest::WriteSanitaryRecreationalMeasures},
    {"stCharacteristicFireClasses", forest::WriteCharacteristicFireClasses},
    {"stAreaForestCare", forest::WriteAreaForestCare},
    {"stReforestationPlan", forest::WriteReforestationPlan},
    {"stLocationCuttings", forest::WriteLocationCuttings},

    // Forest development projects: flat tables.
    {"stagricultureVolume", with<forest::writeFlat, &forest::agricultureVolume>},
    {"stagricultureLocation", with<forest::writeFlat, &forest::agricultureLocation>},
    {"stvolumeResearch", with<forest::writeFlat, &forest::volumeResearch>},
    {"stSPNA", with<forest::writeFlat, &forest::speciallyProtectedAreas>},
    {"stRPA", with<forest::writeFlat, &forest::rarePlantsAnimals>},
    {"stCharacteristicWaterObjects", with<forest::writeFlat, &forest::waterObjects>},
    {"stLocationObject", with<forest::writeFlat, &forest::locationObject>},
    {"stObjectsForestType", forest::writeObjectsForestType},
    {"stVolumeCuttings", with<forest::writeFlat, &forest::volumeCuttings>},
    {"stDesignedFirePrevention", with<forest::writeFlat, &forest::designedFirePrevention>},
    {"stFociHarmfulOrganisms", with<forest::writeFlat, &forest::fociHarmfulOrganisms>},
    {"stDamageDeath", with<forest::writeFlat, &forest::damageDeath>},
    {"stZonesRadioactiveContamination", with<forest::writeFlat, &forest::radioactiveZones>},
    {"stListTaxationUnitRadioactiveZone", with<forest::writeFlat, &forest::radioactiveTaxationUnits>},
    {"stAreaNeedReforestation", with<forest::writeFlat, &forest::areaNeedReforestation>},
    {"stListReforestation", with<forest::writeFlat, &forest::listReforestation>},
    {"stListForestCare", with<forest::writeFlat, &forest::listForestCare>},
    {"stListProtection", with<forest::writeFlat, &forest::listProtection>},
    {"stSurveyWork", with<forest::writeFlat, &forest::surveyWork>},
    {"stLocationMeasure", with<forest::writeFlat, &forest::locationMeasure>},

    // Forest declarations, usage and rate reports, reforestation projects and cutting-area descriptions.
    {"stHarvestingWood", forest::WriteHarvestingWood},
    {"stwoodHarvesting", forest::WriteWoodHarvesting},
    {"stnotWoodHarvesting", forest::WriteNotWoodHarvesting},
    {"stmeasure", forest::WriteMeasure},
    {"stReproduction", forest::WriteReproduction},
    {"stProtection", forest::WriteProtection},
    {"stFireSecurity", forest::WriteFireSecurity},
    {"stHarvestingObject", forest::WriteHarvestingObject},
    {"stotherUsageTypes", forest::WriteOtherUsageTypes},
    {"stotherUsageObjects", forest::WriteOtherUsageObjects},
    {"stlocationInformation", forest::WriteLocationInformation},
    {"stschemeHarvestingWood", forest::WriteSchemeHarvestingWood},
    {"stschemeObject", forest::WriteSchemeObject},
    {"stattachments", forest::WriteAttachments},
    {"stUsePeriod", forest::WriteUsePeriod},
    {"stDocumentStructure", forest::WriteDocumentStructure},
    {"stInspector", forest::WriteInspector},
    {"stApplicant", forest::WriteApplicant},
    {"stContractFgis", forest::WriteContractFgis},
    {"stAttachExtended", forest::WriteAttachExtended},
    {"stTaxObjectsFgis", forest::WriteTaxObjectsFgis},
    {"stTaxationDescriptionsFgis", forest::WriteTaxationDescriptionsFgis},
    {"stCoordinateCuttingFgis", forest::WriteCoordinateCuttingFgis},
};

} // namespace

std::span<const SectionStyle> forestryStyles() {
    return styles;
}

} // namespace kivo
