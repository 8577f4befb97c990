#pragma once

#include "framework/geometry/model/geometry_bounds.h"

#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <vector>

/// The shape of one registry object as plain coordinates. As the registry writes them, X is the northing.
namespace kivo {

class TgxCoordSystem;

enum TgxGeometryType : quint8 { gtUnknown, gtNone, gtPoint, gtMultiPoint, gtLine, gtPolyLine, gtPoligon, gtCollection };

using TgxDoubleArray = std::vector<double>;
using TgxGeometryRecalc = std::function<void(double& x, double& y)>;

struct TgxGeometryCoord {
    double X = 0;
    double Y = 0;
    double Z = 0;
    QString Num;
    bool IsEndPoint = false;

    bool samePlace(const TgxGeometryCoord& other) const { return X == other.X && Y == other.Y; }
};

using TgxGeometryCoords = std::vector<TgxGeometryCoord>;

/// The base of a drawing style.
struct TgxGeometryStyle {
    virtual ~TgxGeometryStyle() = default;
};

/// One object: a ring, a line or a point.
class TgxCustomGeometry {
public:
    TgxCustomGeometry() = default;
    TgxCustomGeometry(TgxCustomGeometry&&) = default;
    TgxCustomGeometry& operator=(TgxCustomGeometry&&) = default;
    virtual ~TgxCustomGeometry() = default;

    TgxGeometryCoords Coords;
    /// Kept current by AddCoord; after any other change to Coords call UpdateBounds.
    TgxGeometryBounds Bounds;
    /// A hole of the outer ring before it.
    bool IsInterior = false;
    std::shared_ptr<const TgxGeometryStyle> Style;

    void AddCoord(double x, double y, const QString& number = {}) { AddCoord(x, y, 0, number); }
    void AddCoord(double x, double y, double z, const QString& number);
    void AddCoord(std::span<const double> x, std::span<const double> y, std::span<const double> z);
    void FillCoordArray(TgxDoubleArray& x, TgxDoubleArray& y) const;

    /// Appends the source's vertices, without heights, and takes its type and hole mark.
    virtual void Assign(const TgxCustomGeometry& source);
    virtual void Clear() { Coords.clear(); }
    virtual bool IsClearCoord() const { return Coords.empty(); }
    virtual void UpdateBounds() { InternalUpdateBounds(); }
    void InternalUpdateBounds();
    virtual void SwapCoords();
    virtual void Recalc(const TgxGeometryRecalc& change);

    void SetGeometryType(TgxGeometryType type) { fixedType_ = type; }
    virtual TgxGeometryType GetGeometryType() const { return fixedType_ ? *fixedType_ : CalcGeometryType(); }
    /// A ring is closed only by an exact repeat of its first vertex.
    virtual TgxGeometryType CalcGeometryType() const;

    /// Whether this ring lies wholly within the ring `outer`.
    bool GetIsInteriorOf(const TgxCustomGeometry& outer) const;
    /// The area of a closed ring.
    double CalcArea() const;

private:
    std::optional<TgxGeometryType> fixedType_;
};

using TgxGometryObjectCollection = std::vector<std::unique_ptr<TgxCustomGeometry>>;

/// The objects of one registry object. An object may itself be a geometry.
class TgxGeometry : public TgxCustomGeometry {
public:
    TgxGometryObjectCollection Collection;
    QString CoordSystemString;
    QString CoordSystemID;
    const TgxCoordSystem* CoordSystem = nullptr;
    /// The object added last.
    TgxCustomGeometry* ActiveGeometry = nullptr;

    template <typename Object = TgxCustomGeometry>
    Object& AddGeometryObject() {
        ActiveGeometry = Collection.emplace_back(std::make_unique<Object>()).get();
        return static_cast<Object&>(*ActiveGeometry);
    }

    /// Becomes a copy of `source`, which must be a TgxGeometry.
    void Assign(const TgxCustomGeometry& source) override;
    void Clear() override;
    bool IsClearCoord() const override { return Collection.empty() || Collection.front()->IsClearCoord(); }
    /// Merges the objects' extents as they stand.
    void UpdateBounds() override;
    void SwapCoords() override;
    void Recalc(const TgxGeometryRecalc& change) override;

    TgxGeometryType GetGeometryType() const override { return CalcGeometryType(); }
    TgxGeometryType CalcGeometryType() const override;
    /// Fixes every object's type to the one its vertices give.
    void RecalcGeometryType();

    /// Outer rings less their holes.
    double GetArea() const;
    /// Whether every vertex lies strictly inside.
    bool GeometryInBounds(const TgxGeometryBounds& bounds) const;
    bool GetIsMultiPoligon() const;
};

/// The object as a nested geometry; null for a plain object.
inline const TgxGeometry* nestedGeometry(const TgxCustomGeometry& object) {
    return dynamic_cast<const TgxGeometry*>(&object);
}
inline TgxGeometry* nestedGeometry(TgxCustomGeometry& object) {
    return dynamic_cast<TgxGeometry*>(&object);
}

/// The crossing count against a closed ring of vertices of any kind; a point on an edge may count either way.
template <typename Vertex>
bool insideRing(const Vertex& point, const std::vector<Vertex>& ring, double Vertex::*x, double Vertex::*y) {
    bool inside = false;
    for (size_t i = 1; i < ring.size(); ++i) {
        const Vertex& a = ring[i - 1];
        const Vertex& b = ring[i];
        if ((point.*y > a.*y) == (point.*y <= b.*y) &&
            (point.*y - a.*y) * (b.*x - a.*x) / (b.*y - a.*y) > point.*x - a.*x)
            inside = !inside;
    }
    return inside;
}

inline bool PointInside(const TgxGeometryCoord& point, const TgxGeometryCoords& ring) {
    return insideRing(point, ring, &TgxGeometryCoord::X, &TgxGeometryCoord::Y);
}

} // namespace kivo
