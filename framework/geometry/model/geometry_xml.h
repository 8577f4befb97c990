#pragma once

#include "framework/core/xml.h"
#include "framework/geometry/model/geometry.h"

namespace kivo {

/// Writes a geometry as the framework stores its objects: an element for each object, named after its class, with the
/// published values as attributes (zeros and empty texts left out) and its vertices in a child "Coords":
///
///     <TgxGeometry GeometryType="gtPoligon" CoordSystemID="plan_m"><Coords/><Collection>
///       <TgxCustomGeometry GeometryType="gtPoligon"><Coords><TgxGeometryCoord X="1" Y="2" Num="1"/>...
///
/// `node` becomes the geometry's element. A hole keeps its mark in "IsInterior". Styles are not stored.
void WriteGeometryXML(const TgxGeometry& geometry, XmlNode node);
/// Reads what WriteGeometryXML wrote; nested geometries come back nested. The extents are made current.
TgxGeometry ReadGeometryXML(XmlNode node);

/// The same for a file whose document element is the geometry's. The old file survives a failure to write.
void WriteGeometryFileXML(const TgxGeometry& geometry, const QString& path);
TgxGeometry ReadGeometryFileXML(const QString& path);

} // namespace kivo
