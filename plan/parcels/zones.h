#pragma once

#include "plan/parcels/plan_geometry.h"

#include <memory>

/// The six-degree Gauss-Krüger zones of Russia (4 to 32) on Pulkovo 1942. Degrees are WGS 84.
namespace kivo {

/// Whether the numbers can be a longitude and a latitude at all.
bool isDegrees(double longitude, double latitude);

/// The zone's MapInfo projection parameters, without the words "Earth Projection".
/// Empty when the point is not in degrees or lies in no zone.
QString GetZoneProjection(double longitude, double latitude);

/// The point in its zone, easting first; unchanged when it is not in degrees or lies in no zone.
TPointSimple GeoToZoneXY(double longitude, double latitude);

/// Gives metres for the points of one geometry: a plane one stays as it is, and a geographic one goes into the single
/// zone of its western edge, so that a parcel across two zones stays whole.
class PlaneProjection {
public:
    PlaneProjection() = default;
    explicit PlaneProjection(const PlanGeometry& geometry);
    TPointSimple operator()(TPointSimple point) const;
    std::vector<TPointSimple> operator()(const EntitySpatial& ring) const;

private:
    int zone_ = 0;
};

} // namespace kivo
