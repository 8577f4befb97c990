#include "plan/parcels/take.h"

#include "framework/core/errors.h"
#include "framework/core/numbers.h"
#include "framework/core/text.h"
#include "plan/parcels/editing.h"
#include "plan/parcels/measure.h"
#include "plan/parcels/ordering.h"

#include <QHash>

namespace kivo {

namespace {

using Kind = HostShape::Kind;

/// Turns the objects of one selection into parcels.
class ParcelBuilder {
public:
    ParcelBuilder(const TakeOptions& options, bool geographic)
        : options_(options), geographic_(geographic), blank_(makeOrdinate({}, options.errorRule.Mt)) {}

    Parcel build(const HostFeature& feature) {
        ++featureNumber_;
        Parcel parcel = makeParcel(options_.objectType);
        parcel.contours.clear();
        parcel.setAttr("CadastralNumber", cadastralNumber(feature));
        for (const HostShape& shape : feature.shapes)
            if (!shape.rings.empty())
                parcel.contours.push_back(contourOf(shape));
        return parcel;
    }

private:
    QString cadastralNumber(const HostFeature& feature) const {
        if (options_.numberColumn.contains('#'))
            return QString(options_.numberColumn).remove('#');
        return Trim(feature.attribute(options_.numberColumn));
    }

    double rounded(double coordinate) const {
        if (!std::isfinite(coordinate))
            refuse("имеет точку без координат");
        // Eight decimals of a degree are a millimetre.
        return options_.roundCoordinates ? roundDecimals(coordinate, geographic_ ? 8 : 2) : coordinate;
    }

    Contour contourOf(const HostShape& shape) const {
        if (options_.areasOnly && shape.kind != Kind::Polygon)
            refuse("не является полигоном. Линии, точки и окружности участком быть не могут");
        Contour contour;
        for (const std::vector<QPointF>& vertices : shape.rings) {
            EntitySpatial ring = ringOf(vertices, shape.kind == Kind::Polygon);
            ring.setAttr("BoundType", contour.rings.empty() ? parcel_text::outerRing : parcel_text::innerRing);
            if (shape.kind == Kind::Circle) {
                ring.ordinates.front().other.setAttr("ElType", parcel_text::circleUnit);
                ring.ordinates.front().other.setAttr("Radius", FloatToStr(rounded(shape.radius)));
            }
            contour.rings.push_back(std::move(ring));
        }
        return contour;
    }

    EntitySpatial ringOf(const std::vector<QPointF>& vertices, bool closed) const {
        EntitySpatial ring;
        Ordinate point = blank_;
        for (QPointF vertex : vertices) {
            point.at = {rounded(vertex.x()), rounded(vertex.y())};
            if (ring.ordinates.empty() || ring.ordinates.back().at != point.at)
                ring.ordinates.push_back(point);
        }
        if (closed && !ring.ordinates.empty() && ring.ordinates.front().at != ring.ordinates.back().at)
            ring.ordinates.push_back(ring.ordinates.front());
        if (ring.ordinates.empty() || (closed && !ring.isClosed()))
            refuse("имеет контур, в котором меньше трех различных точек");
        return ring;
    }

    [[noreturn]] void refuse(const QString& reason) const {
        throw EgxException(Format("Выбранный объект №%d %s.", featureNumber_, reason));
    }

    const TakeOptions& options_;
    const bool geographic_;
    const Ordinate blank_;
    int featureNumber_ = 0;
};

void dropSharedNumbers(std::vector<Parcel>& parcels) {
    QHash<QString, int> holders;
    for (const Parcel& parcel : parcels)
        ++holders[parcel.attr("CadastralNumber")];
    for (Parcel& parcel : parcels)
        if (holders[parcel.attr("CadastralNumber")] > 1)
            parcel.setAttr("CadastralNumber", {});
}

void checkUnits(const PlanGeometry& geometry, const HostSelection& selection, const TakeOptions& options) {
    if (selection.geographic && !options.allowDegrees)
        throw EgxException("Координаты выбранных объектов заданы в градусах. Для документа нужны плоские координаты "
                           "в метрах: пересчитайте слой в местную систему координат.");
    if (!geometry.parcels.empty() && geometry.isGeographic() != selection.geographic)
        throw EgxException("Нельзя объединить в одной графике координаты в градусах и в метрах.");
}

} // namespace

void takeParcels(PlanGeometry& geometry, const HostSelection& selection, const TakeOptions& options) {
    checkUnits(geometry, selection, options);
    PlanGeometry taken;
    ParcelBuilder builder(options, selection.geographic);
    for (const HostFeature& feature : selection.features)
        if (Parcel parcel = builder.build(feature); !parcel.contours.empty())
            taken.parcels.push_back(std::move(parcel));
    if (taken.parcels.empty())
        throw EgxException("В окне карты не выбрано ни одного объекта.");
    if (options.dropsSharedNumbers)
        dropSharedNumbers(taken.parcels);
    if (options.sort)
        sortParcels(taken.parcels);

    if (selection.geographic)
        taken.setAttr("Geographic", "true");
    const PlaneProjection projection(taken);
    for (Parcel& parcel : taken.parcels) {
        int number = 0;
        for (Contour& contour : parcel.contours)
            contour.setAttr("NumberRecord", QString::number(++number));
        measureParcel(parcel, projection, options.units);
        writeAreaErrors(parcel, options.errorRule);
    }

    geometry.setAttr("CoordSys", selection.coordSysClause);
    if (selection.geographic)
        geometry.setAttr("Geographic", "true");
    else
        geometry.removeAttr("Geographic");
    std::ranges::move(taken.parcels, std::back_inserter(geometry.parcels));
}

} // namespace kivo
