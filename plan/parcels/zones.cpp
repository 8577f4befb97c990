#include "plan/parcels/zones.h"

#include "framework/core/errors.h"
#include "framework/core/text.h"

#include <proj.h>

#include <map>

namespace kivo {

namespace {

constexpr int firstZone = 4;
constexpr int lastZone = 32;

int zoneOfLongitude(double longitude) {
    return static_cast<int>(std::floor((longitude < 0 ? longitude + 360 : longitude) / 6)) % 60 + 1;
}

/// 0 when there is none.
int russianZone(double longitude, double latitude) {
    if (!isDegrees(longitude, latitude))
        return 0;
    const int zone = zoneOfLongitude(longitude);
    return zone >= firstZone && zone <= lastZone ? zone : 0;
}

int centralMeridian(int zone) {
    const int meridian = zone * 6 - 3;
    return meridian > 180 ? meridian - 360 : meridian;
}

int falseEasting(int zone) {
    return zone * 1000000 + 500000;
}

/// The transformation into one zone, with a PROJ context of its own, apart from the host's.
class ZoneTransform {
public:
    explicit ZoneTransform(int zone) {
        // The datum shift of GOST R 51794-2008 (EPSG:5044), which the GIS also applies to a map in the zone's clause.
        const QString pipeline =
            Format("+proj=pipeline +step +proj=unitconvert +xy_in=deg +xy_out=rad +step +proj=cart +ellps=WGS84 "
                   "+step +inv +proj=helmert +x=23.57 +y=-140.95 +z=-79.8 +rx=0 +ry=-0.35 +rz=-0.79 +s=-0.22 "
                   "+convention=coordinate_frame +step +inv +proj=cart +ellps=krass "
                   "+step +proj=tmerc +lat_0=0 +lon_0=%d +k=1 +x_0=%d +y_0=0 +ellps=krass",
                   centralMeridian(zone), falseEasting(zone));
        transform_.reset(proj_create(context_.get(), pipeline.toUtf8().constData()));
        if (!transform_)
            throw EgxException(Format("Не удалось создать проекцию зоны %d.", zone));
    }

    TPointSimple operator()(TPointSimple point) const {
        const PJ_COORD result = proj_trans(transform_.get(), PJ_FWD, proj_coord(point.x, point.y, 0, 0));
        if (!std::isfinite(result.xy.x))
            throw EgxException(Format("Точка (%g, %g) лежит далеко за пределами зоны.", point.x, point.y));
        return {result.xy.x, result.xy.y};
    }

private:
    std::unique_ptr<PJ_CONTEXT, decltype(&proj_context_destroy)> context_{proj_context_create(), proj_context_destroy};
    std::unique_ptr<PJ, decltype(&proj_destroy)> transform_{nullptr, proj_destroy};
};

TPointSimple toZone(int zone, TPointSimple point) {
    if (zone == 0)
        return point;
    static std::map<int, ZoneTransform> transforms;
    return transforms.try_emplace(zone, zone).first->second(point);
}

} // namespace

bool isDegrees(double longitude, double latitude) {
    return std::abs(longitude) <= 180 && std::abs(latitude) <= 90;
}

QString GetZoneProjection(double longitude, double latitude) {
    const int zone = russianZone(longitude, latitude);
    return zone ? Format("8, 1001, \"m\", %d, 0, 1, %d, 0", centralMeridian(zone), falseEasting(zone)) : QString();
}

TPointSimple GeoToZoneXY(double longitude, double latitude) {
    return toZone(russianZone(longitude, latitude), {longitude, latitude});
}

PlaneProjection::PlaneProjection(const PlanGeometry& geometry) {
    if (!geometry.isGeographic())
        return;
    if (const Extent extent = geometry.extent(); isDegrees(extent.minX, extent.minY))
        zone_ = zoneOfLongitude(extent.minX);
}

TPointSimple PlaneProjection::operator()(TPointSimple point) const {
    return toZone(zone_, point);
}

std::vector<TPointSimple> PlaneProjection::operator()(const EntitySpatial& ring) const {
    std::vector<TPointSimple> points = ring.points();
    for (TPointSimple& point : points)
        point = toZone(zone_, point);
    return points;
}

} // namespace kivo
