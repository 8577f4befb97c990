#include "plan/parcels/numbering/calc_point.h"

#include "framework/core/files.h"
#include "framework/core/text.h"
#include "plan/parcels/measure.h"
#include "plan/parcels/ordering.h"

namespace kivo {

namespace {

/// The same in both directions.
quint64 edgeKey(int a, int b) {
    return static_cast<quint64>(std::min(a, b)) << 32 | static_cast<quint32>(std::max(a, b));
}

} // namespace

void TCalcPoint::LoadRosreestr(const QString& file) {
    if (FileExists(file))
        addRegistryRings(readRegistryRings(XmlDocument::load(file).root()));
}

void TCalcPoint::addRegistryRings(const std::vector<RegistryRing>& rings) {
    for (const RegistryRing& ring : rings) {
        int previous = -1;
        for (const RegistryRing::Point& point : ring.points) {
            const int place = placeOf(point.at);
            fPoints[place].exists = true;
            if (point.number > 0)
                fPoints[place].numbers.push_back({ring.cadastralNumber, point.number});
            lastExisting_ = std::max<qint64>(lastExisting_, point.number);
            if (previous >= 0)
                existingEdges_.insert(edgeKey(previous, place));
            previous = place;
        }
    }
}

int TCalcPoint::placeOf(TPointSimple point) {
    const int place = places_.place(point);
    fPoints.resize(places_.count());
    return place;
}

qint64 TCalcPoint::existingNumber(const Place& place, const QString& owner) {
    // Older extracts number every parcel from 1: prefer the parcel's own number, and never give one number twice.
    for (const bool ownOnly : {true, false})
        for (const RegistryNumber& candidate : place.numbers)
            if ((!ownOnly || candidate.owner == owner) && usedNumbers_.insert(candidate.number).second)
                return candidate.number;
    return ++lastExisting_;
}

const QString& TCalcPoint::labelOf(Place& place, const QString& owner) {
    if (place.label.isEmpty())
        place.label = place.exists ? QString::number(existingNumber(place, owner))
                                   : parcel_text::newPointPrefix + QString::number(++lastNew_);
    return place.label;
}

void TCalcPoint::labelRing(EntitySpatial& ring, const std::vector<TPointSimple>& plane, Marker marker,
                           const QString& owner) {
    int previous = -1;
    for (size_t index = 0; index < plane.size(); ++index) {
        const int place = placeOf(plane[index]);
        Ordinate& point = ring.ordinates[index];
        // A point typed as existing stays one, with its own number where no registry's or existing parcel's point
        // gives it another: nothing here knows better.
        if (marker == Marker::New && point.Symbol == PointSymbol::Existing && !fPoints[place].exists &&
            fPoints[place].label.isEmpty()) {
            if (const int typed = Trim(point.Number).toInt(); typed > 0 && fPoints[place].numbers.empty()) {
                fPoints[place].numbers.push_back({owner, typed});
                lastExisting_ = std::max<qint64>(lastExisting_, typed);
            }
            fPoints[place].exists = true;
        }
        fPoints[place].exists = fPoints[place].exists || marker == Marker::Existing;
        point.Number = labelOf(fPoints[place], owner);
        point.Symbol = fPoints[place].exists ? PointSymbol::Existing : PointSymbol::New;
        if (index > 0) {
            if (marker == Marker::Existing)
                existingEdges_.insert(edgeKey(previous, place));
            Boundary& part = ring.bounds[index - 1];
            part.FromPoint = ring.ordinates[index - 1].Number;
            part.ToPoint = point.Number;
            part.Style =
                existingEdges_.contains(edgeKey(previous, place)) ? BoundaryStyle::Existing : BoundaryStyle::New;
        }
        previous = place;
    }
}

void TCalcPoint::LoadPoint(PlanGeometry& geometry, Marker marker, bool sorted) {
    const PlaneProjection projection(geometry);
    const auto label = [&](Parcel& parcel) {
        const QString owner = Trim(parcel.attr("CadastralNumber"));
        forEachRing(parcel, [&](EntitySpatial& ring) {
            rebuildBounds(ring, projection);
            labelRing(ring, projection(ring), marker, owner);
        });
    };
    if (sorted)
        for (size_t position : northWestFirst(geometry.parcels))
            label(geometry.parcels[position]);
    else
        std::ranges::for_each(geometry.parcels, label);
}

void TCalcPoint::SearchLiquid(const PlanGeometry& newParcels, PlanGeometry& existingParcels) const {
    const PlaneProjection projection(newParcels);
    PointIndex used(fTolerance);
    for (const Parcel& parcel : newParcels.parcels)
        for (const Contour& contour : parcel.contours)
            if (contour.attr("Status") != parcel_text::statusLiquidated)
                for (const EntitySpatial& ring : contour.rings)
                    for (TPointSimple point : projection(ring))
                        used.place(point);

    for (Parcel& parcel : existingParcels.parcels)
        forEachRing(parcel, [&](EntitySpatial& ring) {
            for (Ordinate& point : ring.ordinates)
                point.Symbol = used.find(projection(point.at)) ? PointSymbol::Existing : PointSymbol::Liquidated;
        });
}

} // namespace kivo
