#include "importer/engine/contours.h"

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
    if (small.empty())
        return true;
    // The crossing count, for all points in one walk: the rings of a riverside zone have tens of thousands each.
    TGrCont points = small;
    std::ranges::sort(points, {}, &TPointSimple::y);
    std::vector<bool> inside(points.size());
    for (size_t i = 1; i < big.size(); ++i) {
        const TPointSimple a = big[i - 1], b = big[i];
        const auto [low, high] = std::minmax(a.y, b.y);
        if (high < points.front().y || low >= points.back().y)
            continue;
        for (auto point = std::ranges::upper_bound(points, low, {}, &TPointSimple::y);
             point != points.end() && point->y <= high; ++point)
            if ((point->y - a.y) * (b.x - a.x) / (b.y - a.y) > point->x - a.x)
                inside[point - points.begin()].flip();
    }
    return std::ranges::all_of(inside, std::identity());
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
