#pragma once

#include "plan/parcels/analysis/checks.h"

#include <functional>

namespace kivo {

/// What the analysis found for one new parcel.
struct AnalysedParcel {
    QString ObjectType;
    QString CadastralNumber;
    QString Definition;
    QString Area;
    std::vector<AnalysisItem> items;
};

/// Among more objects than this, a parcel's protocol lists only those that lie near it, and counts the others.
constexpr int listedObjectsLimit = 30;

/// Checks each new parcel by itself, against the other new ones, the existing ones and the quarters. The last two
/// may be null. `onStep` is told the name of each of the three steps before it starts.
std::vector<AnalysedParcel> analyseParcels(const PlanGeometry& newParcels, const PlanGeometry* existingParcels,
                                           const PlanGeometry* quarters,
                                           const std::function<void(const QString& step)>& onStep = {});

} // namespace kivo
