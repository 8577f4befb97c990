#pragma once

#include "framework/geometry/model/geometry.h"

namespace kivo::test {

using Vertices = std::vector<TgxGeometryCoordRecord>;

inline Vertices square(double corner, double side) {
    const double far = corner + side;
    return {{corner, corner}, {corner, far}, {far, far}, {far, corner}, {corner, corner}};
}

/// Rings within the first object are marked as its holes.
inline TgxGeometry shape(const std::vector<Vertices>& objects) {
    TgxGeometry geometry;
    for (const Vertices& vertices : objects) {
        TgxCustomGeometry& object = geometry.AddGeometryObject();
        for (const auto& [x, y] : vertices)
            object.AddCoord(x, y);
        object.IsInterior = geometry.Collection.size() > 1 && object.GetIsInteriorOf(*geometry.Collection.front());
    }
    return geometry;
}

inline QString brief(QString wkt) {
    return wkt.remove(".0000000000000000");
}

} // namespace kivo::test
