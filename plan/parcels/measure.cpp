#include "plan/parcels/measure.h"

#include "framework/core/numbers.h"
#include "framework/core/text.h"
#include "framework/geometry/model/ring_area.h"

#include <map>
#include <numbers>

namespace kivo {

namespace {

double ringArea(const EntitySpatial& ring, const PlaneProjection& projection) {
    if (ring.ordinates.size() == 1)
        return std::numbers::pi * std::pow(ring.ordinates.front().other.number("Radius"), 2);
    return ring.isClosed() ? std::abs(signedArea(projection(ring))) : 0;
}

/// The power of ten of square metres in the unit.
int unitExponent(const QString& units) {
    return EqualText(units, "hectare") ? 4 : EqualText(units, "sq km") ? 6 : 0;
}

} // namespace

double signedArea(const std::vector<TPointSimple>& ring) {
    return signedRingArea(
        ring, [](TPointSimple point) { return point.x; }, [](TPointSimple point) { return point.y; });
}

double contourArea(const Contour& contour, const PlaneProjection& projection) {
    double area = 0;
    for (const EntitySpatial& ring : contour.rings)
        area += ring.isOuter() ? ringArea(ring, projection) : -ringArea(ring, projection);
    return area;
}

void measureParcel(Parcel& parcel, const PlaneProjection& projection, const QString& units) {
    const auto text = [scale = std::pow(10, unitExponent(units))](double area, int decimals) {
        return plainDecimal(roundDecimals(area, decimals) / scale);
    };
    double total = 0;
    for (Contour& contour : parcel.contours) {
        const double area = contourArea(contour, projection);
        contour.setAttr("Area", text(area, parcel.contours.size() > 1 ? 2 : 0));
        if (contour.attr("Status") != parcel_text::statusLiquidated)
            total += area;
    }
    parcel.setAttr("Area", text(total, 0));
}

void rebuildBounds(EntitySpatial& ring, const PlaneProjection& projection) {
    const size_t count = ring.ordinates.empty() ? 0 : ring.ordinates.size() - 1;
    std::vector<Boundary> old = std::exchange(ring.bounds, std::vector<Boundary>(count));
    if (old.size() == count) {
        ring.bounds = std::move(old);
    } else if (!old.empty()) {
        std::map<std::pair<TPointSimple, TPointSimple>, const Boundary*> byEnds;
        for (const Boundary& part : old)
            byEnds[{part.from, part.to}] = &part;
        for (size_t index = 0; index < count; ++index)
            if (auto found = byEnds.find({ring.ordinates[index].at, ring.ordinates[index + 1].at});
                found != byEnds.end())
                ring.bounds[index] = *found->second;
    }

    const QString length = "Length";
    const std::vector<TPointSimple> plane = projection(ring);
    for (size_t index = 0; index < count; ++index) {
        Boundary& part = ring.bounds[index];
        part.FromPoint = ring.ordinates[index].Number;
        part.ToPoint = ring.ordinates[index + 1].Number;
        part.from = ring.ordinates[index].at;
        part.to = ring.ordinates[index + 1].at;
        part.other.setAttr(length, fixedDecimal(Distance(plane[index], plane[index + 1]), 2));
    }
}

} // namespace kivo
