#include "platform/python/host_selection.h"

#include "framework/core/paths.h"
#include "framework/core/quoting.h"
#include "framework/geometry/coordsys/coord_sys.h"
#include "platform/python/host.h"
#include "platform/python/python_bridge.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineF>

#include <ogr_geometry.h>

#include <cmath>
#include <numbers>
#include <optional>

namespace kivo {
namespace {

std::vector<QPointF> verticesOf(const OGRSimpleCurve& curve) {
    std::vector<QPointF> vertices;
    for (int i = 0; i < curve.getNumPoints(); ++i)
        vertices.emplace_back(curve.getX(i), curve.getY(i));
    return vertices;
}

std::optional<HostShape> asCircle(std::vector<QPointF> ring) {
    constexpr size_t fewestSides = 64;  // no surveyed boundary is a regular polygon of so many
    constexpr double tolerance = 0.015; // the vertices may have been stored in centimetres
    while (ring.size() > 1 && ring.back() == ring.front())
        ring.pop_back();
    if (ring.size() < fewestSides)
        return {};
    const double count = double(ring.size());
    QPointF centre = ring.front();
    for (const QPointF& vertex : ring)
        centre += (vertex - ring.front()) / count;
    double radius = 0;
    for (const QPointF& vertex : ring)
        radius += QLineF(centre, vertex).length() / count;
    const double allowed = std::min(tolerance, radius / 20);
    const double side = 2 * radius * std::sin(std::numbers::pi / count);
    for (size_t i = 0; i < ring.size(); ++i) {
        if (std::abs(QLineF(centre, ring[i]).length() - radius) > allowed ||
            QLineF(ring[i], ring[(i + 1) % ring.size()]).length() > side + 2 * allowed)
            return {};
    }
    return HostShape{HostShape::Kind::Circle, {{centre}}, radius};
}

void collectShapes(const OGRGeometry& geometry, std::vector<HostShape>& shapes) {
    if (geometry.IsEmpty())
        return;
    const OGRwkbGeometryType type = wkbFlatten(geometry.getGeometryType());
    if (type == wkbPoint) {
        shapes.push_back({HostShape::Kind::Point, {{{geometry.toPoint()->getX(), geometry.toPoint()->getY()}}}});
    } else if (type == wkbLineString) {
        shapes.push_back({HostShape::Kind::Line, {verticesOf(*geometry.toLineString())}});
    } else if (type == wkbPolygon) {
        HostShape polygon{HostShape::Kind::Polygon, {}};
        for (const OGRLinearRing* ring : *geometry.toPolygon())
            polygon.rings.push_back(verticesOf(*ring));
        shapes.push_back(polygon.rings.size() == 1 ? asCircle(polygon.rings.front()).value_or(polygon) : polygon);
    } else if (OGR_GT_IsSubClassOf(type, wkbGeometryCollection)) {
        for (const OGRGeometry* member : *geometry.toGeometryCollection())
            collectShapes(*member, shapes);
    }
}

CoordSys coordSysOf(const QJsonObject& selection) {
    if (const auto parsed = CoordSys::parse(selection["clause"].toString()))
        return *parsed;
    return CoordSys::fromWkt(selection["wkt"].toString());
}

} // namespace

std::vector<HostShape> shapesFromWkb(const QByteArray& wkb) {
    if (wkb.isEmpty())
        return {};
    OGRGeometry* parsed = nullptr;
    if (OGRGeometryFactory::createFromWkb(wkb.constData(), nullptr, &parsed, size_t(wkb.size())) != OGRERR_NONE)
        throw EgxException("Не удалось прочитать геометрию выбранного объекта.");
    OGRGeometryUniquePtr geometry(parsed);
    if (geometry->hasCurveGeometry())
        geometry.reset(geometry->getLinearGeometry(2));
    geometry->closeRings();
    std::vector<HostShape> shapes;
    collectShapes(*geometry, shapes);
    return shapes;
}

HostSelection readHostSelection() {
    const QString json = EvaluateString(QString("__import__('runpy').run_path(%1)['%2']()")
                                            .arg(pythonString(productPath("scripts/host_selection.py")),
                                                 runsInQgis() ? "qgis_selection" : "axipy_selection"));
    const QJsonObject source = QJsonDocument::fromJson(json.toUtf8()).object();
    const CoordSys coordSys = coordSysOf(source);
    HostSelection selection{source["table"].toString(), coordSys.text(), coordSys.isGeographic(), {}};
    const QJsonArray columns = source["columns"].toArray();
    for (const QJsonValue& row : source["features"].toArray()) {
        HostFeature& feature = selection.features.emplace_back();
        for (int i = 0; i < columns.size(); ++i)
            feature.attributes.emplace_back(columns[i].toString(), row["values"][i].toString());
        feature.shapes = shapesFromWkb(QByteArray::fromHex(row["wkb"].toString().toLatin1()));
    }
    return selection;
}

} // namespace kivo
