#pragma once

#include "plan/xml/engine/run.h"

// A map-plan or a territory description, and the document on a boundary or a zone that accompanies it.

namespace kivo {

/// "stMapPlanSpatial": the rings and borders of the first parcel, straight into `out`.
void WriteMapPlanSpatial(TObjXML& run, XmlNode node, XmlNode out);
/// The chosen kind of boundary, or of zone, followed by "EntitySpatial".
void WriteMapPlanBounds(TObjXML& run, XmlNode node, XmlNode out);
void WriteMapPlanZone(TObjXML& run, XmlNode node, XmlNode out);

/// The boundary with the reference to its map-plan; a `changed` one has its account number too.
void WriteBoundToGKN(TObjXML& run, XmlNode node, XmlNode out, bool changed);
/// The account numbers of the boundaries that cease to exist.
void WriteBoundToGKNArchive(TObjXML& run, XmlNode node, XmlNode out);

/// The zone, renamed into the accompanying document's namespaces, with the reference to the first document.
void WriteZoneToGKN(TObjXML& run, XmlNode node, XmlNode out);

} // namespace kivo
