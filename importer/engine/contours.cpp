#include "importer/engine/contours.h"

#include "framework/geometry/model/geometry.h"

#include <algorithm>
#include <numeric>

namespace kivo::extract {

TgxGeometryBounds GetRect(const TGrCont& contour) {
    TgxGeometryBounds rect;
    for (const auto& [x, y] : contour)
        rect.widen(x, y);
    return rect;
}

bool RectanglesIntersects(const TgxGeometryBounds& a, const TgxGeometryBounds& b) {
    return a.XMin <= b.XMax && b.XMin <= a.XMax && a.YMin <= b.YMax && b.YMin <= a.YMax;
}

bool PolygonContains(const TGrCont& big, const TGrCont& small) {
    return std::ranges::all_of(
        small, [&](TPointSimple point) { return insideRing(point, big, &TPointSimple::x, &TPointSimple::y); });
}

TGrParcel BuildAnyObjectEx(TGrParcel rings, Repeats repeats) {
    if (rings.size() < 2)
        return rings;
    std::vector<TgxGeometryBounds> rects(rings.size());
    std::ranges::transform(rings, rects.begin(), GetRect);
    std::vector<size_t> order(rings.size());
    std::iota(order.begin(), order.end(), 0);
    std::ranges::sort(order, {}, [&](size_t ring) { return rects[ring].XMin; });

    // A sweep from the west: a ring meets only those whose span of eastings is still open.
    std::vector<bool> hole(rings.size()), repeat(rings.size());
    const auto compare = [&](size_t big, size_t small) {
        if (!rects[big].BoundsInBounds(rects[small]))
            return;
        hole[small] = hole[small] || PolygonContains(rings[big], rings[small]);
        if (repeats == Repeats::Drop && small < big && rings[big] == rings[small])
            repeat[small] = true;
    };
    std::vector<size_t> open;
    for (const size_t ring : order) {
        std::erase_if(open, [&](size_t other) { return rects[other].XMax < rects[ring].XMin; });
        for (const size_t other : open) {
            compare(other, ring);
            compare(ring, other);
        }
        open.push_back(ring);
    }

    TGrParcel object;
    for (const bool holes : {false, true})
        for (size_t ring = 0; ring < rings.size(); ++ring)
            if (hole[ring] == holes && !repeat[ring])
                object.push_back(std::move(rings[ring]));
    return object;
}

} // namespace kivo::extract
