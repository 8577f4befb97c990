#include "platform/map/model/geometry.h"

#include "framework/core/errors.h"

#include <ogr_api.h>
#include <ogr_geometry.h>

namespace kivo::gis {
namespace {

QPolygonF verticesOf(const OGRSimpleCurve& curve) {
    QPolygonF vertices(curve.getNumPoints());
    if (!vertices.isEmpty())
        curve.getPoints(&vertices[0].rx(), sizeof(QPointF), &vertices[0].ry(), sizeof(QPointF));
    return vertices;
}

template <typename Curve>
Curve* newCurve(const QPolygonF& vertices) {
    auto* curve = new Curve;
    curve->setNumPoints(vertices.size());
    for (int i = 0; i < vertices.size(); ++i)
        curve->setPoint(i, vertices[i].x(), vertices[i].y());
    return curve;
}

OGRGeometry* newGeometry(const Piece& piece) {
    const QPolygonF first = piece.rings.empty() ? QPolygonF() : piece.rings.front();
    if (piece.dimension == 0)
        return first.isEmpty() ? new OGRPoint : new OGRPoint(first[0].x(), first[0].y());
    if (piece.dimension == 1)
        return newCurve<OGRLineString>(first);
    auto* polygon = new OGRPolygon;
    for (const QPolygonF& vertices : piece.rings) {
        auto* ring = newCurve<OGRLinearRing>(vertices);
        ring->closeRings();
        polygon->addRingDirectly(ring);
    }
    return polygon;
}

void collectPieces(const OGRGeometry& geometry, std::vector<Piece>& pieces) {
    if (geometry.IsEmpty())
        return;
    const OGRwkbGeometryType type = geometry.getGeometryType();
    if (type == wkbPoint) {
        pieces.push_back({0, {QPolygonF({QPointF(geometry.toPoint()->getX(), geometry.toPoint()->getY())})}});
    } else if (type == wkbLineString) {
        pieces.push_back({1, {verticesOf(*geometry.toLineString())}});
    } else if (type == wkbPolygon) {
        Piece& polygon = pieces.emplace_back(Piece{2, {}});
        for (const OGRLinearRing* ring : *geometry.toPolygon())
            polygon.rings.push_back(verticesOf(*ring));
    } else if (OGR_GT_IsSubClassOf(type, wkbGeometryCollection)) {
        for (const OGRGeometry* member : *geometry.toGeometryCollection())
            collectPieces(*member, pieces);
    }
}

} // namespace

Box Box::between(QPointF a, QPointF b) {
    return {std::min(a.x(), b.x()), std::min(a.y(), b.y()), std::max(a.x(), b.x()), std::max(a.y(), b.y())};
}

void Box::unite(const Box& other) {
    *this = {std::min(minX, other.minX), std::min(minY, other.minY), std::max(maxX, other.maxX),
             std::max(maxY, other.maxY)};
}

Geometry Geometry::adopt(OGRGeometry* geometry) {
    OGRGeometryUniquePtr owned(geometry);
    if (owned && owned->hasCurveGeometry())
        owned.reset(owned->getLinearGeometry());
    Geometry result;
    if (!owned)
        return result;
    owned->flattenTo2D();
    owned->closeRings();
    owned->assignSpatialReference(nullptr);
    if (!owned->IsEmpty()) {
        OGREnvelope box;
        owned->getEnvelope(&box);
        result.bounds_ = {box.MinX, box.MinY, box.MaxX, box.MaxY};
    }
    result.geometry_ = std::move(owned);
    return result;
}

Geometry Geometry::fromWkt(const QString& wkt) {
    OGRGeometry* parsed = nullptr;
    if (OGRGeometryFactory::createFromWkt(qUtf8Printable(wkt), nullptr, &parsed) != OGRERR_NONE)
        throw EgxException("Не удалось разобрать геометрию: " + wkt.left(80));
    return adopt(parsed);
}

Geometry Geometry::point(QPointF position) {
    return adopt(new OGRPoint(position.x(), position.y()));
}

Geometry Geometry::polyline(const QPolygonF& vertices) {
    return adopt(newCurve<OGRLineString>(vertices));
}

Geometry Geometry::region(const std::vector<QPolygonF>& rings) {
    return adopt(newGeometry({2, rings}));
}

Geometry Geometry::rectangle(const Box& box) {
    const QVector<QPointF> corners{
        {box.minX, box.minY}, {box.maxX, box.minY}, {box.maxX, box.maxY}, {box.minX, box.maxY}, {box.minX, box.minY}};
    return box.isEmpty() ? Geometry() : region({corners});
}

Geometry Geometry::text(const QString& text, const Box& box, double degrees) {
    Geometry result = rectangle(box);
    result.text_ = text;
    result.textAngle_ = degrees;
    result.isText_ = true;
    return result;
}

Geometry Geometry::fromPieces(const std::vector<Piece>& pieces) {
    if (pieces.size() <= 1)
        return pieces.empty() ? Geometry() : adopt(newGeometry(pieces.front()));
    const int dimension = pieces.front().dimension;
    const bool uniform = std::ranges::all_of(pieces, [&](const Piece& piece) { return piece.dimension == dimension; });
    constexpr OGRwkbGeometryType multiples[] = {wkbMultiPoint, wkbMultiLineString, wkbMultiPolygon};
    OGRGeometry* collection =
        OGRGeometryFactory::createGeometry(uniform ? multiples[dimension] : wkbGeometryCollection);
    for (const Piece& piece : pieces)
        collection->toGeometryCollection()->addGeometryDirectly(newGeometry(piece));
    return adopt(collection);
}

Geometry::Kind Geometry::kind() const {
    if (!geometry_ || isText_)
        return isText_ ? Kind::Text : Kind::None;
    switch (geometry_->getGeometryType()) {
    case wkbPoint:
        return Kind::Point;
    case wkbLineString:
        return geometry_->toLineString()->getNumPoints() == 2 ? Kind::Line : Kind::Polyline;
    case wkbMultiLineString:
        return Kind::Polyline;
    case wkbPolygon:
    case wkbMultiPolygon:
        return Kind::Region;
    default:
        return Kind::Collection;
    }
}

std::vector<Piece> Geometry::pieces() const {
    std::vector<Piece> pieces;
    collectPieces(ogr(), pieces);
    return pieces;
}

double Geometry::area() const {
    if (isEmpty() || geometry_->getDimension() < 2)
        return 0;
    return OGR_G_Area(OGRGeometry::ToHandle(const_cast<OGRGeometry*>(geometry_.get())));
}

double Geometry::length() const {
    double total = 0;
    for (const Piece& piece : pieces()) {
        for (const QPolygonF& ring : piece.rings) {
            for (int i = 1; i < ring.size(); ++i)
                total += QLineF(ring[i - 1], ring[i]).length();
        }
    }
    return total;
}

QString Geometry::wkt() const {
    return QString::fromStdString(ogr().exportToWkt());
}

QByteArray Geometry::wkb() const {
    QByteArray bytes(int(ogr().WkbSize()), Qt::Uninitialized);
    ogr().exportToWkb(wkbNDR, reinterpret_cast<unsigned char*>(bytes.data()));
    return bytes;
}

const OGRGeometry& Geometry::ogr() const {
    static const OGRGeometryCollection nothing;
    return geometry_ ? *geometry_ : nothing;
}

} // namespace kivo::gis
