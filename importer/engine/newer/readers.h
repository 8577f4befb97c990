#pragma once

#include "importer/engine/run.h"

/// The newer family: roots "extract_...". Every classified value comes with its text in a child "value".
namespace kivo::extract {

// blocks.cpp
void Read_details_statement(Run& run, const Element& statement);
void Read_NewSchemaBlocks(Run& run, const Element& blocks);
void Read_NewBlock(Run& run, const Element& block);
/// The zone of a zone extract.
void Read_ExtraZone(Run& run, const Element& element);
inline bool isBoundaryGroup(const Element& group) {
    return group.is("subject_boundaries", "municipal_boundaries", "inhabited_locality_boundaries",
                    "coastline_boundaries");
}

// parcels.cpp
void Read_NewParcels(Run& run, const Element& record);

// buildings.cpp
void Read_NewBuildings(Run& run, const Element& record);

// spatial.cpp
enum class Rings { Open, Closed };
/// Whether a reader's contours are steps of the progress.
enum class Steps { Off, On };
/// The way from a parcel to its contours, which the progress weighs.
inline constexpr Text newerContourPath[] = {"contours_location", "contours", "contour"};

std::optional<TPointSimple> newerPoint(const Element& ordinate);
/// The entity's elements as they stand, less the unclosed ones where rings must be closed. Its points are recorded
/// under the parcel's number.
TGrParcel Read_NewEntity_Spatial(Run& run, const Element& entity, Rings rings, Text parcelNumber);
/// All rings below the owner's "contours": holes last, no repeats.
TGrParcel Read_NewContours(Run& run, const Element& owner, Rings rings, Text parcelNumber, Steps steps = Steps::On);

} // namespace kivo::extract
