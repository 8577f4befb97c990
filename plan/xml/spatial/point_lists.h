#pragma once

#include "plan/parcels/plan_geometry.h"
#include "plan/xml/engine/run.h"

// How the registry's documents list the points and the boundary parts of a ring.

namespace kivo {

enum class ContourStatus { New, Existing, Liquidated };
ContourStatus statusOf(const Contour& contour);

/// The parcels of the form's graphics field "NewParcel"; none when it has no such field.
const std::vector<Parcel>& newParcels(const TObjXML& run);

/// False, after telling the user, when the form names no coordinate system.
bool hasCoordSystem(TObjXML& run);

/// X and Y, cut to two decimals; swapped unless the coordinate system's type is 0.
void writeCoordinates(const TObjXML& run, TPointSimple at, XmlNode out);

/// A child with the point's coordinates and number.
void addOldOrdinate(const TObjXML& run, const Ordinate& point, XmlNode parent);
/// A child that also has the point's error and, when it is new, its letter.
XmlNode addOrdinate(const TObjXML& run, const Ordinate& point, XmlNode parent, const char* name);
/// "OldOrdinate" unless the point is new, then "NewOrdinate", which is returned.
XmlNode addOldAndNew(const TObjXML& run, const Ordinate& point, XmlNode parent);
/// The point's fixing as the user typed it in the graphics; empty when the cell is.
QString typedFixing(const Ordinate& point);
/// The point's fixing as the user typed it ("Закрепление отсутствует" too); nothing when the cell is empty.
void addFixing(const Ordinate& point, XmlNode ordinate);
/// A child that stands for one point.
XmlNode addPointUnit(XmlNode parent, const char* name);

/// The registry's code of the method by which the point was determined.
const char* GeopointMethodCode(const Ordinate& point);

/// The ordinal of a ring's point, from 1; the point that closes a ring repeats the first.
QString unitNumber(const EntitySpatial& ring, size_t index);

/// Adds a child `name` for each boundary part of the ring, which is the `ringNumber`-th of its block, and lets
/// `describe` fill it.
void addBorders(const EntitySpatial& ring, int ringNumber, XmlNode parent, const char* name,
                const std::function<void(const Boundary&, XmlNode border)>& describe);

/// Every point of the contour as a "ChangeBorder" element.
void WriteChangeBorders(const TObjXML& run, const Contour& contour, XmlNode out);
/// Every point of the contour as an "OldOrdinate" element.
void WriteDeletedOrdinates(const TObjXML& run, const Contour& contour, XmlNode out);

} // namespace kivo
