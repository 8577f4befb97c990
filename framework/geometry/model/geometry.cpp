#include "framework/geometry/model/geometry.h"

#include "framework/geometry/model/ring_area.h"

#include <algorithm>
#include <cmath>

namespace kivo {

void TgxCustomGeometry::AddCoord(double x, double y, double z, const QString& number) {
    Coords.push_back({x, y, z, number});
    Bounds.widen(x, y);
}

void TgxCustomGeometry::AddCoord(std::span<const double> x, std::span<const double> y, std::span<const double> z) {
    for (size_t i = 0; i < std::min({x.size(), y.size(), z.size()}); ++i)
        AddCoord(x[i], y[i], z[i], {});
}

void TgxCustomGeometry::FillCoordArray(TgxDoubleArray& x, TgxDoubleArray& y) const {
    x.resize(Coords.size());
    y.resize(Coords.size());
    std::ranges::transform(Coords, x.begin(), &TgxGeometryCoord::X);
    std::ranges::transform(Coords, y.begin(), &TgxGeometryCoord::Y);
}

void TgxCustomGeometry::Assign(const TgxCustomGeometry& source) {
    if (&source == this)
        return;
    SetGeometryType(source.GetGeometryType());
    IsInterior = source.IsInterior;
    for (const auto& vertex : source.Coords)
        AddCoord(vertex.X, vertex.Y, vertex.Num);
    UpdateBounds();
}

void TgxCustomGeometry::InternalUpdateBounds() {
    Bounds.Reset();
    for (const auto& vertex : Coords)
        Bounds.widen(vertex.X, vertex.Y);
}

void TgxCustomGeometry::SwapCoords() {
    for (auto& vertex : Coords)
        std::swap(vertex.X, vertex.Y);
    UpdateBounds();
}

void TgxCustomGeometry::Recalc(const TgxGeometryRecalc& change) {
    for (auto& vertex : Coords)
        change(vertex.X, vertex.Y);
    UpdateBounds();
}

TgxGeometryType TgxCustomGeometry::CalcGeometryType() const {
    if (Coords.size() < 2)
        return Coords.empty() ? gtNone : gtPoint;
    return Coords.size() > 2 && Coords.front().samePlace(Coords.back()) ? gtPoligon : gtPolyLine;
}

bool TgxCustomGeometry::GetIsInteriorOf(const TgxCustomGeometry& outer) const {
    return GetGeometryType() == gtPoligon && outer.GetGeometryType() == gtPoligon &&
           outer.Bounds.BoundsInBounds(Bounds) &&
           std::ranges::all_of(Coords, [&](const auto& vertex) { return PointInside(vertex, outer.Coords); });
}

double TgxCustomGeometry::CalcArea() const {
    return std::abs(signedRingArea(
        Coords, [](const TgxGeometryCoord& vertex) { return vertex.X; },
        [](const TgxGeometryCoord& vertex) { return vertex.Y; }));
}

void TgxGeometry::Assign(const TgxCustomGeometry& source) {
    const auto& geometry = dynamic_cast<const TgxGeometry&>(source);
    if (&geometry == this)
        return;
    Clear();
    for (const auto& object : geometry.Collection)
        (nestedGeometry(*object) ? AddGeometryObject<TgxGeometry>() : AddGeometryObject()).Assign(*object);
    TgxCustomGeometry::Assign(geometry);
    CoordSystem = geometry.CoordSystem;
    CoordSystemString = geometry.CoordSystemString;
    CoordSystemID = geometry.CoordSystemID;
}

void TgxGeometry::Clear() {
    Coords.clear();
    Collection.clear();
    CoordSystemString.clear();
    CoordSystemID.clear();
    CoordSystem = nullptr;
    ActiveGeometry = nullptr;
}

void TgxGeometry::UpdateBounds() {
    Bounds.Reset();
    for (const auto& object : Collection)
        Bounds.MergeBound(object->Bounds);
}

void TgxGeometry::SwapCoords() {
    for (const auto& object : Collection)
        object->SwapCoords();
    TgxCustomGeometry::SwapCoords();
}

void TgxGeometry::Recalc(const TgxGeometryRecalc& change) {
    for (const auto& object : Collection)
        object->Recalc(change);
    UpdateBounds();
}

TgxGeometryType TgxGeometry::CalcGeometryType() const {
    if (Collection.empty())
        return gtNone;
    const TgxGeometryType first = Collection.front()->GetGeometryType();
    if (std::ranges::any_of(Collection, [&](const auto& object) { return object->GetGeometryType() != first; }))
        return gtCollection;
    return first == gtPoint && Collection.size() > 1 ? gtMultiPoint : first;
}

void TgxGeometry::RecalcGeometryType() {
    for (const auto& object : Collection) {
        if (TgxGeometry* nested = nestedGeometry(*object))
            nested->RecalcGeometryType();
        else
            object->SetGeometryType(object->CalcGeometryType());
    }
}

double TgxGeometry::GetArea() const {
    double total = 0;
    for (const auto& object : Collection) {
        const TgxGeometry* nested = nestedGeometry(*object);
        const double area = nested                                   ? nested->GetArea()
                            : object->GetGeometryType() == gtPoligon ? object->CalcArea()
                                                                     : 0;
        total += object->IsInterior ? -area : area;
    }
    return total;
}

bool TgxGeometry::GeometryInBounds(const TgxGeometryBounds& bounds) const {
    const auto outside = [&](const TgxGeometryCoord& vertex) {
        return vertex.X <= bounds.XMin || vertex.X >= bounds.XMax || vertex.Y <= bounds.YMin || vertex.Y >= bounds.YMax;
    };
    return std::ranges::all_of(Collection, [&](const auto& object) {
        const TgxGeometry* nested = nestedGeometry(*object);
        return nested ? nested->GeometryInBounds(bounds) : std::ranges::none_of(object->Coords, outside);
    });
}

bool TgxGeometry::GetIsMultiPoligon() const {
    return GetGeometryType() == gtPoligon &&
           std::any_of(Collection.begin() + 1, Collection.end(), [](const auto& ring) { return !ring->IsInterior; });
}

} // namespace kivo
