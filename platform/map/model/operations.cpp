#include "platform/map/model/operations.h"

#include "framework/geometry/tab/gdal_support.h"

#include <ogr_api.h>
#include <ogr_geometry.h>

#include <span>

namespace kivo::gis {
namespace {

OGRGeometryH handleOf(const Geometry& object) {
    return OGRGeometry::ToHandle(const_cast<OGRGeometry*>(&object.ogr()));
}

Geometry computed(OGRGeometry* result, const GdalErrors& errors) {
    if (!result)
        errors.raise("Не удалось выполнить операцию над объектами карты.");
    return Geometry::adopt(result);
}

/// GEOS refuses invalid polygons and, in predicates, collections whose members overlap.
Geometry repaired(const Geometry& object) {
    const GdalErrors errors;
    if (object.isEmpty() || object.ogr().getDimension() < 2 || object.ogr().IsValid())
        return object;
    const char* const options[] = {"METHOD=STRUCTURE", "KEEP_COLLAPSED=YES", nullptr};
    return computed(OGRGeometry::FromHandle(OGR_G_MakeValidEx(handleOf(object), options)), errors);
}

Geometry overlay(const Geometry& a, const Geometry& b,
                 OGRGeometry* (OGRGeometry::*operation)(const OGRGeometry*) const) {
    const Geometry first = repaired(a), second = repaired(b);
    const GdalErrors errors;
    return computed((first.ogr().*operation)(&second.ogr()), errors);
}

/// Halves are united in turn, so that each vertex takes part in only a logarithmic number of overlays.
Geometry unionOfRange(std::span<const Geometry> objects) {
    if (objects.size() <= 1)
        return objects.empty() ? Geometry() : objects.front();
    const size_t half = objects.size() / 2;
    return combine(unionOfRange(objects.first(half)), unionOfRange(objects.subspan(half)));
}

} // namespace

Geometry combine(const Geometry& a, const Geometry& b) {
    if (a.isEmpty() || b.isEmpty())
        return a.isEmpty() ? b : a;
    return overlay(a, b, &OGRGeometry::Union);
}

Geometry unionOf(const std::vector<Geometry>& objects) {
    return unionOfRange(objects);
}

Geometry erase(const Geometry& a, const Geometry& cutter) {
    return a.bounds().intersects(cutter.bounds()) ? overlay(a, cutter, &OGRGeometry::Difference) : a;
}

Geometry overlap(const Geometry& a, const Geometry& b) {
    return a.bounds().intersects(b.bounds()) ? overlay(a, b, &OGRGeometry::Intersection) : Geometry();
}

Geometry buffer(const Geometry& object, double distance, int segments) {
    const Geometry source = repaired(object);
    const GdalErrors errors;
    return computed(source.ogr().Buffer(distance, std::max(segments, 1)), errors);
}

Geometry convertToRegion(const Geometry& object) {
    std::vector<Piece> pieces = object.pieces();
    std::erase_if(pieces, [](const Piece& piece) { return piece.rings.front().size() < 3; });
    for (Piece& piece : pieces)
        piece.dimension = 2;
    return Geometry::fromPieces(pieces);
}

bool intersects(const Geometry& a, const Geometry& b) {
    if (!a.bounds().intersects(b.bounds()))
        return false;
    if (a.kind() == Geometry::Kind::Collection)
        return std::ranges::any_of(a.pieces(),
                                   [&](const Piece& p) { return intersects(b, Geometry::fromPieces({p})); });
    if (b.kind() == Geometry::Kind::Collection)
        return intersects(b, a);
    const GdalErrors quiet;
    return repaired(a).ogr().Intersects(&repaired(b).ogr());
}

bool containsEntire(const Geometry& outer, const Geometry& inner) {
    return outer.bounds().intersects(inner.bounds()) && erase(inner, outer).isEmpty();
}

QPointF labelPoint(const Geometry& object) {
    Geometry largest;
    std::pair<double, double> largestSize(-1, -1);
    for (const Piece& piece : object.pieces()) {
        const Geometry candidate = Geometry::fromPieces({piece});
        if (const std::pair size(candidate.area(), candidate.length()); size > largestSize)
            std::tie(largest, largestSize) = std::pair(candidate, size);
    }
    const GdalErrors quiet;
    if (largest.kind() == Geometry::Kind::Region) {
        const Geometry inside = Geometry::adopt(OGRGeometry::FromHandle(OGR_G_PointOnSurface(handleOf(largest))));
        return (inside.isEmpty() ? largest : inside).bounds().center();
    }
    if (largestSize.second <= 0)
        return largest.bounds().center();
    OGRPoint middle;
    largest.ogr().toLineString()->Value(largestSize.second / 2, &middle);
    return {middle.getX(), middle.getY()};
}

Geometry reprojected(const Geometry& object, const Reprojection& reprojection) {
    if (reprojection.isIdentity())
        return object;
    std::vector<Piece> pieces = object.pieces();
    for (Piece& piece : pieces) {
        for (QPolygonF& ring : piece.rings) {
            for (QPointF& vertex : ring) {
                const auto moved = reprojection(vertex);
                if (!moved)
                    return {};
                vertex = *moved;
            }
        }
    }
    const Geometry result = Geometry::fromPieces(pieces);
    return object.kind() == Geometry::Kind::Text ? Geometry::text(object.text(), result.bounds(), object.textAngle())
                                                 : result;
}

} // namespace kivo::gis
