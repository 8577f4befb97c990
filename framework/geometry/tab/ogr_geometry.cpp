#include "framework/geometry/tab/ogr_geometry.h"

#include <ogr_geometry.h>

namespace kivo {
namespace {

struct Parts {
    OGRMultiPolygon regions;
    OGRMultiLineString lines;
    OGRMultiPoint points;
};

template <typename Curve>
Curve* newCurve(const TgxGeometryCoords& coords) {
    auto* curve = new Curve;
    for (const auto& vertex : coords)
        curve->addPoint(vertex.Y, vertex.X);
    return curve;
}

void collect(const TgxGeometry& geometry, Parts& parts) {
    for (const auto& object : geometry.Collection) {
        const TgxGeometryType type = object->GetGeometryType();
        if (const TgxGeometry* nested = nestedGeometry(*object)) {
            collect(*nested, parts);
        } else if (type == gtPoint || type == gtMultiPoint) {
            for (const auto& vertex : object->Coords)
                parts.points.addGeometryDirectly(new OGRPoint(vertex.Y, vertex.X));
        } else if (type == gtLine || type == gtPolyLine) {
            parts.lines.addGeometryDirectly(newCurve<OGRLineString>(object->Coords));
        } else if (type == gtPoligon) {
            if (!object->IsInterior || parts.regions.getNumGeometries() == 0)
                parts.regions.addGeometryDirectly(new OGRPolygon);
            parts.regions.getGeometryRef(parts.regions.getNumGeometries() - 1)
                ->addRingDirectly(newCurve<OGRLinearRing>(object->Coords));
        }
    }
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
    Parts parts;
    collect(geometry, parts);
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
