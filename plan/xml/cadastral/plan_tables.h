#pragma once

#include "plan/xml/engine/run.h"

// Tables of boundary and technical plans whose elements do not follow from the paths of their columns.

namespace kivo {

/// "stRealty1": one "ObjectRealty" for each building on the parcel.
void writeRealtyByRow(TObjXML& run, XmlNode node, XmlNode out);
/// "stRealty2": one "ObjectRealty" with all of them.
void writeRealtyTogether(TObjXML& run, XmlNode node, XmlNode out);

/// "stGeodesicBases": the points of the geodetic network and the state of their signs.
void WriteGeodesicBases(TObjXML& run, XmlNode node, XmlNode out);

/// "stRelatedParcels": the neighbouring parcels with their owners.
void WriteRelatedParcels(TObjXML& run, XmlNode node, XmlNode out);

/// "stMPTransformationContours": the contours that leave a changed parcel, each with its access.
void WriteMPTransformationContours(TObjXML& run, XmlNode node, XmlNode out);

} // namespace kivo
