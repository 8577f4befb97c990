#include "framework/geometry/model/geometry_tools.h"

#include <algorithm>

namespace kivo {

void gxGeometryRemoveDuplicatePoints(TgxGeometry& geometry) {
    for (const auto& object : geometry.Collection) {
        if (TgxGeometry* nested = nestedGeometry(*object))
            gxGeometryRemoveDuplicatePoints(*nested);
        TgxGeometryCoords& coords = object->Coords;
        coords.erase(std::unique(coords.begin(), coords.end(), std::mem_fn(&TgxGeometryCoord::samePlace)),
                     coords.end());
        for (auto i = std::ssize(coords) - 1; i >= 2; --i)
            if (coords[i].samePlace(coords[i - 2]))
                coords.erase(coords.begin() + i - 1);
    }
}

void gxGeometryMakeValid(TgxGeometry& geometry, TgxGeometryType type, bool removeDuplicates) {
    if (removeDuplicates)
        gxGeometryRemoveDuplicatePoints(geometry);
    if (type == gtCollection) {
        for (const auto& object : geometry.Collection) {
            if (TgxGeometry* nested = nestedGeometry(*object))
                gxGeometryMakeValid(*nested, nested->GetGeometryType(), false);
            else
                object->SetGeometryType(object->CalcGeometryType());
        }
        return;
    }
    geometry.RecalcGeometryType();
    const auto kind = [](TgxGeometryType given) { return given == gtMultiPoint ? gtPoint : given; };
    std::erase_if(geometry.Collection,
                  [&](const auto& object) { return kind(object->GetGeometryType()) != kind(type); });
    geometry.ActiveGeometry = geometry.Collection.empty() ? nullptr : geometry.Collection.back().get();
}

} // namespace kivo
