// The section styles of cadastral documents. A style is one row here: its name and its writer, which lives in this
// folder. Rows are grouped by the kinds that use them.

#include "plan/xml/styles.h"
#include "plan/xml/cadastral/areas.h"
#include "plan/xml/cadastral/building_parts.h"
#include "plan/xml/cadastral/control_values.h"
#include "plan/xml/cadastral/family.h"
#include "plan/xml/cadastral/interacting_objects.h"
#include "plan/xml/cadastral/land_use.h"
#include "plan/xml/cadastral/map_plan.h"
#include "plan/xml/cadastral/parcel_schema.h"
#include "plan/xml/cadastral/plan_tables.h"
#include "plan/xml/cadastral/territory.h"
#include "plan/xml/spatial/plan_spatial.h"
#include "plan/xml/writers/choice_writers.h"
#include "plan/xml/writers/grid_writers.h"

namespace kivo {
namespace {

template <SpatialStyle style>
void planSpatial(TObjXML& run, XmlNode node, XmlNode out) {
    WriteMPSpatial(run, node, out, style);
}

void planArea(TObjXML& run, XmlNode node, XmlNode out) {
    WriteArea(run, node, out, areaHasFormula(run) ? AreaMode::ComputedWithFormula : AreaMode::Computed);
}

/// docs/xml-export.md describes them.
const SectionStyle styles[] = {
    // Any cadastral document.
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
};

} // namespace

std::span<const SectionStyle> cadastralStyles() {
    return styles;
}

} // namespace kivo
