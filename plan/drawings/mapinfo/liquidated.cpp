#include "plan/drawings/mapinfo/map_window.h"

#include "framework/core/quoting.h"
#include "plan/drawings/mapinfo/mapinfo_backend.h"
#include "platform/mapbasic/variables.h"

#include <set>

namespace kivo {

namespace {

constexpr double samePointDistance = 0.01;

bool hasPoint(const Parcel& parcel, TPointSimple point) {
    bool found = false;
    forEachRing(parcel, [&](const EntitySpatial& ring) {
        found = found || std::ranges::any_of(ring.ordinates, [&](const Ordinate& other) {
                    return Distance(point, other.at) <= samePointDistance + coordinateNoise;
                });
    });
    return found;
}

class VanishedPointWriter {
public:
    explicit VanishedPointWriter(MapInfo& mapInfo) : mi_(mapInfo), object_(mapInfo, "O2") {}

    void write(const EntitySpatial& ring, const Parcel& successor) {
        const std::vector<Ordinate>& points = ring.ordinates;
        const size_t count = points.size();
        for (size_t k = 0; k < count; ++k) {
            if (hasPoint(successor, points[k].at))
                continue;
            addPoint(points[k]);
            // The last point of a ring repeats its first.
            if (count > 1) {
                addPart(points[k == 0 ? count - 2 : k - 1], points[k]);
                addPart(points[k + 1 < count ? k + 1 : 1], points[k]);
            }
        }
    }

private:
    void addPoint(const Ordinate& point) {
        if (!points_.insert(point.Number).second)
            return;
        mi_.miDo("O2=CreatePoint(%f,%f)", point.at.x, point.at.y);
        insert(mi_table::liquidatedPoints, point.Number);
    }

    void addPart(const Ordinate& neighbour, const Ordinate& point) {
        if (!parts_.insert(std::minmax(neighbour.Number, point.Number)).second)
            return;
        mi_.miDo("O2=CreateLine(%f,%f,%f,%f)", neighbour.at.x, neighbour.at.y, point.at.x, point.at.y);
        insert(mi_table::liquidatedParts, neighbour.Number);
    }

    void insert(const QString& table, const QString& number) {
        mi_.miDo("Insert Into %s(Obj, Number) Values(O2, %s)", table, mapBasicString(number));
        mi_.miDo("Commit Table %s", table);
    }

    MapInfo& mi_;
    MapBasicVariables object_;
    std::set<QString> points_;
    std::set<std::pair<QString, QString>> parts_;
};

} // namespace

void writeVanishedPoints(MapInfo& mapInfo, const PlanGeometry& existing, const PlanGeometry& parcels) {
    VanishedPointWriter writer(mapInfo);
    for (const Parcel& old : existing.parcels) {
        const QString number = old.attr("CadastralNumber");
        for (const Parcel& parcel : parcels.parcels) {
            // A part bears the number of its parcel, but is no new version of it.
            if (number.isEmpty() || parcel.attr("CadastralNumber") != number ||
                parcel.attr("ObjectType") == parcel_text::landParcelPart)
                continue;
            forEachRing(old, [&](const EntitySpatial& ring) { writer.write(ring, parcel); });
        }
    }
}

void MiAddLiquidated(MiMapWindow& window) {
    using namespace mi_table;
    if (window.mapInfo().miTableRowCount(liquidatedParts) > 0) {
        window.addLayer(liquidatedParts);
        window.setGlobalStyle(liquidatedParts, {"Line " + MakePen(1, 4, mi_color::black)});
    }
    if (window.mapInfo().miTableRowCount(liquidatedPoints) > 0) {
        window.addLayer(liquidatedPoints);
        window.setGlobalStyle(liquidatedPoints, {"Symbol " + MakeSymbol(mi_symbol::ring, mi_color::black, 4)});
        window.setLabels(liquidatedPoints, MakeFont(sansFont, 2, 8, mi_color::black));
    }
}

} // namespace kivo
