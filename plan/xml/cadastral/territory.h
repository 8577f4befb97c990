#pragma once

#include "plan/xml/engine/run.h"

// The parcels and buildings of a map-plan of territory.

namespace kivo {

enum class TerritoryObject { NewParcel, ExistingParcel, Construction, CorrectedConstruction };
enum class TerritoryGroup { NewParcel, ExistParcel, ExistEZ, CadastralErrorParcel, CadastralErrorEZ };

/// The contours of the first parcel of the graphics.
void WriteMapPlanTerritorySpatial(TObjXML& run, XmlNode out, TerritoryObject object);

/// The registered area and its difference, the limits of the area and the note of one group of parcels.
void WriteMapPlanTerritoryExtra(TObjXML& run, XmlNode out, TerritoryGroup group);

/// The parcels that enter and leave a unified land tenure.
void WriteMapPlanTerritoryCompositionEZ(TObjXML& run, XmlNode node, XmlNode out);

/// The registered parcels of a unified land tenure that is specified (ExistEZ) or corrected.
void WriteMapPlanTerritoryEZEntryParcels(TObjXML& run, XmlNode out, TerritoryGroup group);

} // namespace kivo
