#include "plan/xml/styles.h"

#include "framework/core/text.h"
#include "plan/xml/cadastral/areas.h"
#include "plan/xml/cadastral/building_parts.h"
#include "plan/xml/cadastral/control_values.h"
#include "plan/xml/cadastral/interacting_objects.h"
#include "plan/xml/cadastral/land_use.h"
#include "plan/xml/cadastral/map_plan.h"
#include "plan/xml/cadastral/parcel_schema.h"
#include "plan/xml/cadastral/plan_tables.h"
#include "plan/xml/cadastral/territory.h"
#include "plan/xml/forestry/contract_taxation.h"
#include "plan/xml/forestry/cutting_area.h"
#include "plan/xml/forestry/declaration_tables.h"
#include "plan/xml/forestry/inspector_applicant.h"
#include "plan/xml/forestry/location_information.h"
#include "plan/xml/forestry/report_lines.h"
#include "plan/xml/forestry/schemes_attachments.h"
#include "plan/xml/spatial/plan_spatial.h"
#include "plan/xml/writers/choice_writers.h"
#include "plan/xml/writers/content_writers.h"
#include "plan/xml/writers/forest_parties.h"
#include "plan/xml/writers/grid_writers.h"

namespace kivo {
namespace {

struct Style {
    const char* name;
    SectionWriter write;
};

/// A writer that serves several styles, with the argument that tells them apart.
template <auto writer, auto argument>
void with(TObjXML& run, XmlNode node, XmlNode out) {
    if constexpr (std::is_invocable_v<decltype(writer), TObjXML&, XmlNode, decltype(argument)>)
        writer(run, out, argument);
    else
        writer(run, node, out, argument);
}

template <SpatialStyle style>
void planSpatial(TObjXML& run, XmlNode node, XmlNode out) {
    WriteMPSpatial(run, node, out, style);
}

void planArea(TObjXML& run, XmlNode node, XmlNode out) {
    WriteArea(run, node, out, areaHasFormula(run) ? AreaMode::ComputedWithFormula : AreaMode::Computed);
}

/// Every section style; docs/xml-export.md describes them.
const Style styles[] = {
    // Any document.
    {"stGrid", WriteGrid},
    {"stChoice", WriteChoice},
    {"stPopupGrid", WritePopupGrid},
    {"stStructAddress", WriteStructAddress},
    {"stAppliedFilePDF", WriteAppliedFilePDF},
    {"stMenuToBool", WriteMenuToBool},
    {"stMapPlanArea", with<WriteArea, AreaMode::ComputedWithFormula>},
    {"stAreaWithoutAcc", with<WriteArea, AreaMode::Typed>},
    {"stAreaAcc", with<WriteArea, AreaMode::TypedWithInaccuracy>},

    // Boundary plans.
    {"stMPArea", planArea},
    {"stMPDelta", writeAreaDifference},
    {"stMPSpatialNew", planSpatial<SpatialStyle::New>},
    {"stMPSpatialExist", planSpatial<SpatialStyle::Existing>},
    {"stMPSpatialNewContours", planSpatial<SpatialStyle::NewContours>},
    {"stMPChangeBorder", WriteMPChangeBorder},
    {"stMPDeleteAllBorders", WriteMPDeleteAllBorders},
    {"stMPNaturalObject", WriteMPNaturalObject},
    {"stMPTransformationContours", WriteMPTransformationContours},
    {"stLandPermittedUses", WriteChoice},
    {"stMPLandPermittedUses", WriteMPLandPermittedUses},
    {"stRealty1", writeRealtyByRow},
    {"stRealty2", writeRealtyTogether},
    {"stGeodesicBases", WriteGeodesicBases},
    {"stRelatedParcels", WriteRelatedParcels},

    // Technical plans.
    {"stMPSpatialOKSNew", with<WriteMPSpatialOKSNew, LinkedRow{}>},
    {"stSubConstruction", WriteSubConstruction},
    {"stSubBuilding", WriteSubBuilding},
    {"stFlatApartment", WriteFlatApartment},

    // Map-plans, territory descriptions and their accompanying documents.
    {"stMapPlanClients",
     [](TObjXML& run, XmlNode node, XmlNode out) { WriteMapPlanClients(run, node, out, "Client"); }},
    {"stMapPlanContractor", WriteChoice},
    {"stMapPlanCoordinations", WriteGrid},
    {"stMapPlanSpatial", WriteMapPlanSpatial},
    {"stMapPlanZone", WriteMapPlanZone},
    {"stMapPlanBoundsNew", WriteMapPlanBounds},
    {"stMapPlanBoundsChanged", WriteMapPlanBounds},
    {"stBoundToGKNNew", with<WriteBoundToGKN, false>},
    {"stBoundToGKNChanged", with<WriteBoundToGKN, true>},
    {"stBoundToGKNArchive", WriteBoundToGKNArchive},
    {"stZoneToGKN", WriteZoneToGKN},

    // Map-plans of territory.
    {"stExplanatoryNote", WriteExplanatoryNote},
    {"stMapPlanAddress", WriteMapPlanAddress},
    {"stNaturalObject", WriteNaturalObject},
    {"stMapPlanTerritorySpatialNew", with<WriteMapPlanTerritorySpatial, TerritoryObject::NewParcel>},
    {"stMapPlanTerritorySpatialExist", with<WriteMapPlanTerritorySpatial, TerritoryObject::ExistingParcel>},
    {"stMapPlanTerritorySpatialOKS", with<WriteMapPlanTerritorySpatial, TerritoryObject::Construction>},
    {"stMapPlanTerritorySpatialCadastralErrorOKS",
     with<WriteMapPlanTerritorySpatial, TerritoryObject::CorrectedConstruction>},
    {"stMapPlanTerritoryExtraNewParcel", with<WriteMapPlanTerritoryExtra, TerritoryGroup::NewParcel>},
    {"stMapPlanTerritoryExtraExistParcel", with<WriteMapPlanTerritoryExtra, TerritoryGroup::ExistParcel>},
    {"stMapPlanTerritoryExtraExistEZ", with<WriteMapPlanTerritoryExtra, TerritoryGroup::ExistEZ>},
    {"stMapPlanTerritoryExtraCadastralErrorParcel",
     with<WriteMapPlanTerritoryExtra, TerritoryGroup::CadastralErrorParcel>},
    {"stMapPlanTerritoryExtraCadastralErrorEZ", with<WriteMapPlanTerritoryExtra, TerritoryGroup::CadastralErrorEZ>},
    {"stMapPlanTerritoryCompositionEZ", WriteMapPlanTerritoryCompositionEZ},
    {"stMapPlanTerritoryExistEZEntryParcels", with<WriteMapPlanTerritoryEZEntryParcels, TerritoryGroup::ExistEZ>},
    {"stMapPlanTerritoryCadastralErrorEZEntryParcels",
     with<WriteMapPlanTerritoryEZEntryParcels, TerritoryGroup::CadastralErrorEZ>},

    // Other cadastral documents.
    {"stSchemeParcelTymen", WriteSchemeParcelTymen},
    {"stInteractEntryRealty", WriteInteractEntryRealty},

    // Forest documents.
    {"stContent", WriteContent},
    {"stSigner", writeSigners},
    {"stPartner", writeDeveloper},
    {"stPolDevAddress", writeDeveloperAddress},
    {"stPolDevInfo", writeDeveloperContacts},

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

bool WriteStyle(TObjXML& run, const QString& style, XmlNode node, XmlNode out) {
    static const QHash<QString, SectionWriter> writers = [] {
        QHash<QString, SectionWriter> byName;
        for (const auto& [name, write] : styles)
            byName.insert(LowerCase(name), write);
        return byName;
    }();
    const SectionWriter write = writers.value(LowerCase(style));
    if (write)
        write(run, node, out);
    return write != nullptr;
}

QStringList sectionStyles() {
    QStringList names;
    for (const Style& style : styles)
        names << style.name;
    return names;
}

} // namespace kivo
