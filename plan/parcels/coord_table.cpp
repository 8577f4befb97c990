#include "plan/parcels/coord_table.h"

#include "framework/core/errors.h"
#include "framework/core/numbers.h"
#include "framework/core/text.h"
#include "plan/parcels/editing.h"
#include "plan/parcels/measure.h"

namespace kivo {

namespace {

enum Column { objectColumn = 0, pointColumn = 1, longitudeColumn = 5, latitudeColumn = 6 };

double coordinate(const QString& text, const char* complaint) {
    const std::optional<double> value = parseTypedNumber(text);
    if (!value)
        throw EgxException(Format(complaint, text));
    return *value;
}

Ordinate pointOf(const QStringList& row) {
    return {Trim(row.value(pointColumn)),
            {coordinate(row.value(longitudeColumn), "Некорректно описана долгота (%s)."),
             coordinate(row.value(latitudeColumn), "Некорректно описана широта (%s).")}};
}

void addShape(PlanGeometry& geometry, const QString& name, std::vector<Ordinate> points) {
    Parcel& parcel = geometry.parcels.emplace_back(makeParcel(parcel_text::landParcel));
    parcel.setAttr("Definition", name);
    if (isDegrees(points.front().at.x, points.front().at.y))
        geometry.setAttr("Geographic", "true");
    parcel.contours.front().rings.front().ordinates = std::move(points);
}

void addObject(CoordTableScheme& scheme, std::span<const QStringList> rows, const QString& bindingNumber) {
    const QString name = Trim(rows.front().value(objectColumn));
    std::vector<Ordinate> corners;
    std::vector<Ordinate> binding;
    for (const QStringList& row : rows) {
        const Ordinate point = pointOf(row);
        (point.Number == bindingNumber ? binding : corners).push_back(point);
    }
    if (corners.empty())
        return;
    if (!binding.empty()) {
        binding.push_back(corners.front());
        addShape(scheme.bindings, name, std::move(binding));
    }
    if (corners.size() > 2 && corners.front().at != corners.back().at)
        corners.push_back(corners.front());
    addShape(scheme.areas, name, std::move(corners));
}

} // namespace

CoordTableScheme FromCoordTable(const std::vector<QStringList>& rows, const QString& bindingNumber) {
    CoordTableScheme scheme;
    const auto isGap = [](const QStringList& row) { return isBlank(row.value(pointColumn)); };
    auto first = std::ranges::find_if_not(rows, isGap);
    while (first != rows.end() && !isGap(*first)) {
        const auto gap = std::find_if(first, rows.end(), isGap);
        addObject(scheme, {first, gap}, bindingNumber);
        first = gap == rows.end() ? gap : gap + 1;
    }
    for (PlanGeometry* geometry : {&scheme.areas, &scheme.bindings}) {
        const PlaneProjection projection(*geometry);
        for (Parcel& parcel : geometry->parcels) {
            rebuildBounds(parcel.contours.front().rings.front(), projection);
            measureParcel(parcel, projection);
        }
    }
    return scheme;
}

} // namespace kivo
