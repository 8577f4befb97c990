// The section styles of forest documents. A style is one row here: its name and its writer, which lives in this folder.
// Keep the rows of one document kind in one block, so that several writers can be added at once.

#include "plan/xml/styles.h"
#include "plan/xml/forestry/content_writers.h"
#include "plan/xml/forestry/contract_taxation.h"
#include "plan/xml/forestry/cutting_area.h"
#include "plan/xml/forestry/cuttings.h"
#include "plan/xml/forestry/declaration_tables.h"
#include "plan/xml/forestry/distribution.h"
#include "plan/xml/forestry/family.h"
#include "plan/xml/forestry/fire_classes.h"
#include "plan/xml/forestry/inspector_applicant.h"
#include "plan/xml/forestry/location_information.h"
#include "plan/xml/forestry/locations.h"
#include "plan/xml/forestry/measures.h"
#include "plan/xml/forestry/parties.h"
#include "plan/xml/forestry/plain_tables.h"
#include "plan/xml/forestry/plot_design.h"
#include "plan/xml/forestry/plot_resources.h"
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
    {"stagricultureVolume", forest::WriteAgricultureVolume},
    {"stagricultureLocation", forest::WriteAgricultureLocation},
    {"stvolumeResearch", forest::WriteVolumeResearch},
    {"stSPNA", forest::WriteSPNA},
    {"stRPA", forest::WriteRPA},
    {"stCharacteristicWaterObjects", forest::WriteCharacteristicWaterObjects},
    {"stLocationObject", forest::WriteLocationObject},
    {"stObjectsForestType", forest::WriteObjectsForestType},
    {"stVolumeCuttings", forest::WriteVolumeCuttings},
    {"stDesignedFirePrevention", forest::WriteDesignedFirePrevention},
    {"stFociHarmfulOrganisms", forest::WriteFociHarmfulOrganisms},
    {"stDamageDeath", forest::WriteDamageDeath},
    {"stZonesRadioactiveContamination", forest::WriteZonesRadioactiveContamination},
    {"stListTaxationUnitRadioactiveZone", forest::WriteListTaxationUnitRadioactiveZone},
    {"stAreaNeedReforestation", forest::WriteAreaNeedReforestation},
    {"stListReforestation", forest::WriteListReforestation},
    {"stListForestCare", forest::WriteListForestCare},
    {"stListProtection", forest::WriteListProtection},
    {"stSurveyWork", forest::WriteSurveyWork},
    {"stLocationMeasure", forest::WriteLocationMeasure},

    // Forest plot designs.
    {"stTPU", forest::WriteTPU},
    {"stDesigningUsePDLU", forest::WriteDesigningUsePDLU},
    {"stEncumbrancesPDLU", forest::WriteEncumbrancesPDLU},
    {"stObjectTaxationRatesPDLU", forest::WriteObjectTaxationRatesPDLU},
    {"stlayoutPlanPDLU", forest::WriteLayoutPlanPDLU},
    {"stObjectsPDLU", forest::WriteObjectsPDLU},
    {"stTVFU", forest::WriteTVFU},
    {"stCommodityStructurePDLU", forest::WriteCommodityStructurePDLU},
    {"stATR2", forest::WriteATR2},
    {"stPlantingCharacteristics", forest::WritePlantingCharacteristics},

    // Forest declarations, usage and rate reports, reforestation projects and cutting-area descriptions.
    {"stHarvestingWood", forest::WriteHarvestingWood},
    {"stwoodHarvesting", forest::WriteWoodHarvesting},
    {"stnotWoodHarvesting", forest::WriteNotWoodHarvesting},
    {"stmeasure", forest::WriteMeasure},
    {"stReproduction", forest::WriteRateLines},
    {"stProtection", forest::WriteRateLines},
    {"stFireSecurity", forest::WriteRateLines},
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
    {"stContractUsageTypes", forest::WriteContractUsageTypes},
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
