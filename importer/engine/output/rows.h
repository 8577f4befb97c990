#pragma once

#include "importer/engine/run.h"

/// Which value goes into which column.
namespace kivo::extract {

/// The parcel's row, and those of its related numbers, neighbours, members and parts.
void writeParcel(Run& run, const TXMLParcel& parcel);
void writeQuarter(Run& run, const Quarter& quarter);
void writeSurveyPoint(Run& run, const SurveyPoint& point);
void writeBound(Run& run, const TXMLBound& bound);
void writeZone(Run& run, const TXMLBound& zone);
/// Completes the row of "Объекты" whose geometry the caller has put.
void writeRealty(Run& run, const Realty& realty, Text parcelNumber, bool isGraphic);
/// The special zones, the passport and the boundary points.
void writeSummary(Run& run);

} // namespace kivo::extract
