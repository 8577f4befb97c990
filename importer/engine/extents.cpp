#include "importer/engine/extents.h"

#include "importer/engine/newer/readers.h"
#include "importer/engine/older/readers.h"

namespace kivo::extract {
namespace {

bool isLeftOut(const Element& group, const ImportOptions& options) {
    return (!options.WriteParcels && group.is("land_records", "Parcels") && group.parent().has("Block", "base_data")) ||
           (!options.WriteZones && group.is("Zones", "zones_and_territories_boundaries")) ||
           (!options.WriteBounds && (group.is("Bounds") || isBoundaryGroup(group))) ||
           (!options.WriteObj &&
            group.is("ObjectsRealty", "build_records", "construction_records", "object_under_construction_records"));
}

void measure(const Element& element, const ImportOptions& options, TgxGeometryBounds& extent) {
    for (const Element& child : element) {
        if (child.name() == "ordinate") {
            if (const auto point = newerPoint(child))
                extent.widen(point->x, point->y);
        } else if (child.has("Ordinate")) {
            const TPointSimple point = olderPoint(child, options.ReversXY);
            extent.widen(point.x, point.y);
        } else if (!isLeftOut(child, options)) {
            measure(child, options, extent);
        }
    }
}

void addMargin(double& low, double& high) {
    low -= 0.05 * (high - low);
    high += 0.05 * (high - low);
}

} // namespace

std::optional<TProjectionBounds> TestCS(const Element& root, const ImportOptions& options) {
    TgxGeometryBounds extent;
    measure(root, options, extent);
    if (!extent.Changed())
        return std::nullopt;
    addMargin(extent.XMin, extent.XMax);
    addMargin(extent.YMin, extent.YMax);
    return TProjectionBounds{extent.XMin, extent.YMin, extent.XMax, extent.YMax};
}

} // namespace kivo::extract
