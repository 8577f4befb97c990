#pragma once

#include <QPointF>
#include <QString>

#include <array>
#include <memory>
#include <optional>

class OGRCoordinateTransformation;
class OGRSpatialReference;

namespace kivo {

/// The "Bounds" of a MapInfo coordinate system.
struct TProjectionBounds {
    double MinX = -10'000'000;
    double MinY = -10'000'000;
    double MaxX = 10'000'000;
    double MaxY = 10'000'000;

    bool operator==(const TProjectionBounds&) const = default;
};

/// The coordinate system of a table or a map: a checked MapBasic CoordSys clause with its meaning for PROJ.
class CoordSys {
public:
    /// Non-earth metres.
    CoordSys() = default;

    /// Reads a clause, with or without the words "CoordSys" and "Earth Projection", or the numbers of a line of a
    /// projection file. Anything else in the text makes it unreadable.
    static std::optional<CoordSys> parse(const QString& text);
    /// The same, but throws for an unreadable text.
    static CoordSys fromClause(const QString& text);
    /// Non-earth for a missing or local system.
    static CoordSys fromSpatialReference(const OGRSpatialReference* reference);
    static CoordSys fromWkt(const QString& wkt);

    /// The clause, rebuilt from the parsed numbers and so safe to put into MapBasic text. Begins with "CoordSys".
    QString text() const;

    bool isEarth() const { return reference_ != nullptr; }
    bool isGeographic() const;
    /// The length of one coordinate unit; for degrees, along a meridian.
    double metresPerUnit() const;

    const std::optional<TProjectionBounds>& bounds() const { return bounds_; }

    /// With the easting first, and before the affine step if there is one. Null for non-earth.
    const OGRSpatialReference* spatialReference() const { return reference_.get(); }
    /// A to F of x' = Ax + By + C, y' = Dx + Ey + F.
    const std::optional<std::array<double, 6>>& affine() const { return affine_; }

    /// Bounds only limit storage, so they are not compared.
    bool operator==(const CoordSys& other) const;

private:
    friend class ClauseReader;

    QString projection_; // "8, 1001, "m", 39, ..."; empty for non-earth
    QString unit_ = "m";
    std::optional<std::array<double, 6>> affine_;
    std::optional<TProjectionBounds> bounds_;
    std::shared_ptr<const OGRSpatialReference> reference_;
};

/// Metres in a MapBasic distance or paper unit ("m", "cm", "ft", "pt"...), in any letter case.
std::optional<double> metresInUnit(const QString& name);

/// Carries points from one system to another. Non-earth coordinates are tied to nothing, so with such a system on
/// either side they pass unchanged.
class Reprojection {
public:
    Reprojection(const CoordSys& from, const CoordSys& to);

    bool isIdentity() const { return transformation_ == nullptr; }
    /// Nothing for a point outside the domain of either projection.
    std::optional<QPointF> operator()(QPointF point) const;

private:
    std::shared_ptr<OGRCoordinateTransformation> transformation_;
    std::optional<std::array<double, 6>> before_, after_;
};

} // namespace kivo
