#include "framework/geometry/model/geometry_tools.h"

#include "framework/core/errors.h"
#include "framework/core/numbers.h"
#include "framework/core/text.h"

#include <algorithm>
#include <cmath>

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

QString coordinateFault(const TgxCustomGeometry& geometry) {
    if (const TgxGeometry* nested = nestedGeometry(geometry)) {
        for (const auto& object : nested->Collection)
            if (QString fault = coordinateFault(*object); !fault.isEmpty())
                return fault;
    }
    for (size_t index = 0; index < geometry.Coords.size(); ++index) {
        const TgxGeometryCoord& vertex = geometry.Coords[index];
        for (const auto& [name, value] : {std::pair{"X", vertex.X}, std::pair{"Y", vertex.Y}})
            if (!(std::abs(value) <= largestCoordinate))
                return Format("у точки %s координата %s = %s, а по модулю она не может быть больше %s",
                              vertex.Num.isEmpty() ? QString::number(index + 1) : vertex.Num, name, FloatToStr(value),
                              FloatToStr(largestCoordinate));
    }
    return {};
}

void checkCoordinates(const TgxCustomGeometry& geometry) {
    if (const QString fault = coordinateFault(geometry); !fault.isEmpty())
        throw EgxCommonException("Объект с такой геометрией не может быть записан: " + fault + ".");
}

} // namespace kivo
