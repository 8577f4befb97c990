#pragma once

#include "plan/xml/engine/run.h"

// The spatial data of boundary plans and technical plans: which parcel of the graphics belongs to a node, and how it
// is written.

namespace kivo {

enum class SpatialStyle {
    New,
    Existing,
    NewContours,  ///< as Existing, but a single contour has no borders
    NewPart,      ///< of a parcel, in a table's row: contours are numbered and have no borders
    ExistingPart, ///< the same with old and new points
};

/// The row whose cells link an object to its parcel; no table outside one.
struct LinkedRow {
    const Table* table = nullptr;
    int row = -1;
};

/// The contours of the first parcel that matches the node's "ObjectType" and link fields, or of the only parcel.
void WriteMPSpatial(TObjXML& run, XmlNode node, XmlNode out, SpatialStyle style, LinkedRow row = {});
/// The contours of the first matching building or construction; in a row, of a part of one.
void WriteMPSpatialOKSNew(TObjXML& run, XmlNode node, XmlNode out, LinkedRow row = {});
/// The changed points of every matching parcel.
void WriteMPChangeBorder(TObjXML& run, XmlNode node, XmlNode out);
/// The points of every contour of every matching parcel, as deleted.
void WriteMPDeleteAllBorders(TObjXML& run, XmlNode node, XmlNode out);

} // namespace kivo
