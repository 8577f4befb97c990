#pragma once

#include "importer/engine/run.h"

/// The older family: roots "KPT", "KVZU", "KPZU" and documents with an "eDocument" envelope. Its values are codes of
/// classifiers, and its names come with and without underscores.
namespace kivo::extract {

// blocks.cpp
/// Returns the envelope's CodeType.
int Read_eDocument(Run& run, const Element& envelope);
void Read_Certification_Doc(Run& run, const Element& certification);
void Read_Package(Run& run, const Element& package);
/// Walks down the regions and districts to the quarters and parcels.
void Read_ParcelInfo(Run& run, const Element& level);

// parcels.cpp
void Read_Parcels(Run& run, const Element& element);

// realty.cpp
void Read_ObjectsRealty(Run& run, const Element& list);
Location Read_Location(const Element& location);

// spatial.cpp
/// The way from a parcel to its contours, which the progress weighs.
inline constexpr Text olderContourPath[] = {"Contours", "Contour"};
inline bool isEntitySpatial(const Element& element) {
    return element.has("Entity_Spatial", "EntitySpatial");
}
/// Raises for a coordinate that is no number.
TPointSimple olderPoint(const Element& ordinate, bool reversXY);
/// The entity's elements as they stand.
TGrParcel Read_ES(const Run& run, const Element& entity);
/// The entity's rings, holes last. Its points are recorded under the parcel's number.
TGrParcel Read_Entity_Spatial(Run& run, const Element& entity, Text parcelNumber);
TGrParcel Read_Contours(Run& run, const Element& contours, Text parcelNumber);

} // namespace kivo::extract
