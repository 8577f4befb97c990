#include "framework/geometry/tab/ogr_geometry.h"

#include "framework/geometry/tab/tab_rows.h"

#include <ogr_geometry.h>

namespace kivo {
namespace {

struct Parts {
    OGRMultiPolygon regions;
    OGRMultiLineString lines;
    OGRMultiPoint points;
};

template <typename Curve>
Curve* newCurve(const std::vector<TabVertex>& vertices) {
    auto* curve = new Curve;
    for (const TabVertex& vertex : vertices)
        curve->addPoint(vertex.x, vertex.y);
    return curve;
}

TgxCustomGeometry& addCurve(const OGRSimpleCurve& curve, TgxGeometry& target) {
    TgxCustomGeometry& object = target.AddGeometryObject();
    for (int i = 0; i < curve.getNumPoints(); ++i)
        object.AddCoord(curve.getX(i), curve.getY(i));
    return object;
}

void addParts(const OGRGeometry& source, TgxGeometry& target) {
    const OGRwkbGeometryType type = wkbFlatten(source.getGeometryType());
    if (type == wkbPoint) {
        target.AddGeometryObject().AddCoord(source.toPoint()->getX(), source.toPoint()->getY());
    } else if (type == wkbLineString) {
        addCurve(*source.toLineString(), target);
    } else if (type == wkbPolygon) {
        for (const OGRLinearRing* ring : *source.toPolygon())
            addCurve(*ring, target).IsInterior = ring != source.toPolygon()->getExteriorRing();
    } else if (OGR_GT_IsSubClassOf(type, wkbGeometryCollection)) {
        for (const OGRGeometry* part : *source.toGeometryCollection())
            addParts(*part, target);
    }
    target.UpdateBounds();
}

} // namespace

std::unique_ptr<OGRGeometry> toOgrGeometry(const TgxGeometry& geometry) {
    const TabShapes shapes = tabShapes(geometry);
    Parts parts;
    for (const auto& rings : shapes.polygons) {
        auto* polygon = new OGRPolygon;
        for (const auto& ring : rings)
            polygon->addRingDirectly(newCurve<OGRLinearRing>(ring));
        parts.regions.addGeometryDirectly(polygon);
    }
    for (const auto& line : shapes.lines)
        parts.lines.addGeometryDirectly(newCurve<OGRLineString>(line));
    for (const TabVertex& point : shapes.points)
        parts.points.addGeometryDirectly(new OGRPoint(point.x, point.y));
    OGRGeometryCollection all;
    for (const OGRGeometry* kind : std::initializer_list<OGRGeometry*>{&parts.regions, &parts.lines, &parts.points})
        if (!kind->IsEmpty())
            all.addGeometry(kind);
    if (all.IsEmpty())
        return nullptr;
    // A collection of one member is that member.
    const OGRGeometry* result = &all;
    while (OGR_GT_IsSubClassOf(result->getGeometryType(), wkbGeometryCollection) &&
           result->toGeometryCollection()->getNumGeometries() == 1)
        result = result->toGeometryCollection()->getGeometryRef(0);
    return std::unique_ptr<OGRGeometry>(result->clone());
}

TgxGeometry fromOgrGeometry(const OGRGeometry& source) {
    TgxGeometry geometry;
    if (wkbFlatten(source.getGeometryType()) != wkbGeometryCollection) {
        addParts(source, geometry);
        return geometry;
    }
    for (const auto& [dimension, type] : {std::pair(2, gtPoligon), {1, gtPolyLine}, {0, gtPoint}}) {
        TgxGeometry* nested = nullptr;
        for (const OGRGeometry* part : *source.toGeometryCollection()) {
            if (part->getDimension() != dimension)
                continue;
            if (!nested)
                nested = &geometry.AddGeometryObject<TgxGeometry>();
            addParts(*part, *nested);
            for (const auto& object : nested->Collection)
                object->SetGeometryType(type); // a closed line stays a line
        }
    }
    geometry.UpdateBounds();
    return geometry;
}

} // namespace kivo
