#include "plan/parcels/editing.h"

#include "framework/core/numbers.h"
#include "framework/core/text.h"
#include "plan/parcels/measure.h"

#include <QSet>

namespace kivo {

namespace {

void clearMeasures(GeometryAttributes& item) {
    item.setAttr("Area", "0");
    item.setAttr("Inaccuracy", "0");
    item.setAttr("Formula", {});
}

/// Edits the distinct points of a ring, and closes it again.
void editOpened(EntitySpatial& ring, bool close, const std::function<void(std::vector<Ordinate>&)>& edit) {
    if (ring.isClosed())
        ring.ordinates.pop_back();
    edit(ring.ordinates);
    if (close && ring.ordinates.size() > 2)
        ring.ordinates.push_back(ring.ordinates.front());
}

QString contourFault(const Contour& contour, bool needsNumber, QSet<QString>& numbers) {
    const QString number = Trim(contour.attr("NumberRecord"));
    const QString status = contour.attr("Status");
    if (needsNumber && number.isEmpty())
        return "не указан номер контура";
    if (numbers.contains(number))
        return Format("номер контура \"%s\" повторяется", number);
    numbers.insert(number);
    if (!QStringList{"", parcel_text::statusNew, parcel_text::statusExisting, parcel_text::statusLiquidated}.contains(
            status))
        return Format("неизвестный статус контура \"%s\"", status);
    return {};
}

} // namespace

Parcel makeParcel(const QString& objectType) {
    Parcel parcel;
    parcel.setAttr("ObjectType", objectType);
    parcel.setAttr("Definition", {});
    parcel.setAttr("CadastralNumber", {});
    clearMeasures(parcel);
    parcel.contours.push_back(makeContour());
    return parcel;
}

Contour makeContour() {
    Contour contour;
    contour.setAttr("NumberRecord", {});
    contour.setAttr("ContourType", "0");
    clearMeasures(contour);
    contour.rings.push_back(makeRing(true));
    return contour;
}

EntitySpatial makeRing(bool outer) {
    EntitySpatial ring;
    ring.setAttr("BoundType", outer ? parcel_text::outerRing : parcel_text::innerRing);
    return ring;
}

Ordinate makeOrdinate(TPointSimple at, double Mt) {
    Ordinate point{.at = at};
    point.other.setAttr("Tolerance", FloatToStr(Mt));
    point.other.setAttr("GeopointOpred", parcel_text::otherMethod);
    point.other.setAttr("Zakrep", parcel_text::noMarking);
    point.other.setAttr("ElType", parcel_text::pointUnit);
    return point;
}

void replacePoint(EntitySpatial& ring, size_t index, const Ordinate& point) {
    editOpened(ring, ring.isClosed(), [&](std::vector<Ordinate>& points) { points[index % points.size()] = point; });
}

size_t insertPoint(EntitySpatial& ring, size_t index, double Mt, bool open) {
    size_t position = 0;
    const bool closed = ring.isClosed();
    editOpened(ring, closed || !open, [&](std::vector<Ordinate>& points) {
        TPointSimple at;
        if (!points.empty()) {
            position = std::min(index + 1, points.size());
            const TPointSimple from = points[position - 1].at;
            const TPointSimple to = position < points.size() ? points[position].at : closed ? points[0].at : from;
            const int decimals = isDegrees(from.x, from.y) && Distance(from, to) < 0.1 ? 8 : 2;
            at = {roundDecimals((from.x + to.x) / 2, decimals), roundDecimals((from.y + to.y) / 2, decimals)};
        }
        points.insert(points.begin() + position, makeOrdinate(at, Mt));
    });
    return position;
}

void removePoint(EntitySpatial& ring, size_t index) {
    editOpened(ring, ring.isClosed(),
               [&](std::vector<Ordinate>& points) { points.erase(points.begin() + index % points.size()); });
}

void remeasure(PlanGeometry& geometry, size_t parcel, const AreaErrorRule& rule, const QString& units) {
    const PlaneProjection projection(geometry);
    Parcel& edited = geometry.parcels.at(parcel);
    forEachRing(edited, [&](EntitySpatial& ring) { rebuildBounds(ring, projection); });
    measureParcel(edited, projection, units);
    writeAreaErrors(edited, rule);
}

QStringList contourFaults(const PlanGeometry& geometry) {
    QStringList faults;
    int parcelNumber = 0;
    for (const Parcel& parcel : geometry.parcels) {
        ++parcelNumber;
        QSet<QString> numbers;
        for (const Contour& contour : parcel.contours)
            if (const QString fault = contourFault(contour, parcel.contours.size() > 1, numbers); !fault.isEmpty())
                faults << Format("Объект №%d: %s.", parcelNumber, fault);
    }
    faults.removeDuplicates();
    return faults;
}

} // namespace kivo
