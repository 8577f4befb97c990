#pragma once

// Parcels for tests, in a local plane far from its origin, where the registry's coordinates lie.
#include "plan/parcels/editing.h"
#include "plan/parcels/measure.h"

namespace kivo::test {

using Corners = std::vector<TPointSimple>;

constexpr TPointSimple planeOrigin{1345300.17, 537800.33};

/// Clockwise from the north-western corner.
inline Corners box(double west, double south, double east, double north) {
    return {{west, north}, {east, north}, {east, south}, {west, south}};
}

/// The first ring is the outer one; corners are counted from planeOrigin, and each ring is closed here.
inline Contour contourOf(const std::vector<Corners>& rings, const QString& number = "1") {
    Contour contour;
    contour.setAttr("NumberRecord", number);
    for (const Corners& corners : rings) {
        EntitySpatial ring = makeRing(contour.rings.empty());
        for (TPointSimple corner : corners)
            ring.ordinates.push_back({.at = {planeOrigin.x + corner.x, planeOrigin.y + corner.y}});
        ring.ordinates.push_back(ring.ordinates.front());
        contour.rings.push_back(std::move(ring));
    }
    return contour;
}

/// A measured land parcel with one ring in each contour. A name that starts with a digit is a cadastral number.
inline Parcel parcelOf(const QString& name, const std::vector<Corners>& contours) {
    Parcel parcel = makeParcel(parcel_text::landParcel);
    parcel.setAttr(!name.isEmpty() && name[0].isDigit() ? "CadastralNumber" : "Definition", name);
    parcel.contours.clear();
    for (const Corners& corners : contours)
        parcel.contours.push_back(contourOf({corners}, QString::number(parcel.contours.size() + 1)));
    measureParcel(parcel);
    return parcel;
}

inline PlanGeometry geometryOf(std::vector<Parcel> parcels) {
    PlanGeometry geometry;
    geometry.parcels = std::move(parcels);
    return geometry;
}

/// "1 н1 н2 1": the labels of a parcel, with "|" between rings.
inline QString labelsOf(const Parcel& parcel) {
    QStringList rings;
    forEachRing(parcel, [&](const EntitySpatial& ring) {
        QStringList labels;
        for (const Ordinate& point : ring.ordinates)
            labels << point.Number;
        rings << labels.join(' ');
    });
    return rings.join('|');
}

} // namespace kivo::test
