#pragma once

#include "plan/parcels/numbering/point_index.h"
#include "plan/parcels/numbering/registry_points.h"
#include "plan/parcels/plan_geometry.h"

#include <unordered_set>

namespace kivo {

/// Labels the points of one document, so that one place has one label and one label one place. Load the registry's
/// points first, then the existing parcels, then the new ones.
///
/// A registry point keeps its number, and other existing points continue after the registry's greatest. The rest are
/// "н1", "н2", ... across all new parcels.
class TCalcPoint {
public:
    enum class Marker { Existing = 1, New = 2 };

    /// Points closer than `tolerance` metres are one point.
    explicit TCalcPoint(double tolerance) : fTolerance(tolerance), places_(tolerance) {}

    /// Does nothing when there is no such file; raises when it is not XML.
    void LoadRosreestr(const QString& file);
    void addRegistryRings(const std::vector<RegistryRing>& rings);

    /// Labels the points and rebuilds the boundary parts. With `sorted`, parcels take their turn from north-west to
    /// south-east; they keep their places in the geometry.
    void LoadPoint(PlanGeometry& geometry, Marker marker, bool sorted = false);

    /// Marks the points of existing parcels that no new contour uses as liquidated, and the others as existing.
    void SearchLiquid(const PlanGeometry& newParcels, PlanGeometry& existingParcels) const;

private:
    struct RegistryNumber {
        QString owner;
        int number;
    };
    struct Place {
        QString label; ///< empty until a parcel uses the place
        bool exists = false;
        std::vector<RegistryNumber> numbers; ///< each object that has a corner here numbers it in its own way
    };

    int placeOf(TPointSimple point);
    const QString& labelOf(Place& place, const QString& owner);
    qint64 existingNumber(const Place& place, const QString& owner);
    void labelRing(EntitySpatial& ring, const std::vector<TPointSimple>& plane, Marker marker, const QString& owner);

    double fTolerance;
    PointIndex places_;
    std::vector<Place> fPoints;
    std::unordered_set<quint64> existingEdges_;
    std::unordered_set<int> usedNumbers_;
    qint64 lastExisting_ = 0;
    int lastNew_ = 0;
};

} // namespace kivo
