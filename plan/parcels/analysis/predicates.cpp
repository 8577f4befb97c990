#include "plan/parcels/analysis/predicates.h"

namespace kivo {

namespace {

/// 1 when the point is left of the line a-b, -1 when right, 0 when on it.
int side(TPointSimple a, TPointSimple b, TPointSimple point) {
    const double product = (b.x - a.x) * (point.y - a.y) - (b.y - a.y) * (point.x - a.x);
    if (std::abs(product) <= coordinateNoise * Distance(a, b))
        return 0;
    return product > 0 ? 1 : -1;
}

bool liesOn(TPointSimple a, TPointSimple b, TPointSimple point) {
    return Extent::of(a, b).grown(coordinateNoise).meets(Extent::of(point, point)) && side(a, b, point) == 0;
}

/// The middles of the stretches into which the ring's corners cut the segment a-b.
std::vector<TPointSimple> stretchMiddles(TPointSimple a, TPointSimple b, const TDadezuReg& ring) {
    std::vector<TPointSimple> cuts{a, b};
    for (int segment : ring.segmentsNear(Extent::of(a, b)))
        if (liesOn(a, b, ring.fPoints()[segment]))
            cuts.push_back(ring.fPoints()[segment]);
    std::ranges::sort(cuts, {}, [a](TPointSimple cut) { return Distance(a, cut); });
    for (size_t cut = 0; cut + 1 < cuts.size(); ++cut)
        cuts[cut] = {(cuts[cut].x + cuts[cut + 1].x) / 2, (cuts[cut].y + cuts[cut + 1].y) / 2};
    cuts.pop_back();
    return cuts;
}

} // namespace

TDadezuReg::TDadezuReg(std::vector<TPointSimple> points) : points_(std::move(points)) {
    std::vector<Extent> boxes;
    for (size_t point = 0; point < points_.size(); ++point) {
        extent_.add(points_[point]);
        if (point + 1 < points_.size())
            boxes.push_back(Extent::of(points_[point], points_[point + 1]));
    }
    segments_ = BoxIndex(boxes);
}

PointPlace PointInContour(TPointSimple point, const TDadezuReg& ring) {
    if (!ring.extent().grown(coordinateNoise).meets(Extent::of(point, point)))
        return PointPlace::Outside;
    bool inside = false;
    for (int segment : ring.segmentsNear(Extent::of(point, {ring.extent().maxX, point.y}))) {
        const TPointSimple a = ring.fPoints()[segment];
        const TPointSimple b = ring.fPoints()[segment + 1];
        if (liesOn(a, b, point))
            return PointPlace::OnBoundary;
        if ((a.y > point.y) != (b.y > point.y) && point.x < a.x + (point.y - a.y) * (b.x - a.x) / (b.y - a.y))
            inside = !inside;
    }
    return inside && ring.isClosed() ? PointPlace::Inside : PointPlace::Outside;
}

bool SegmentsCross(TPointSimple a, TPointSimple b, TPointSimple c, TPointSimple d) {
    return side(a, b, c) * side(a, b, d) < 0 && side(c, d, a) * side(c, d, b) < 0;
}

bool ContourInContour(const TDadezuReg& outer, const TDadezuReg& inner) {
    const std::vector<TPointSimple>& points = inner.fPoints();
    const auto isOutside = [&](TPointSimple point) { return PointInContour(point, outer) == PointPlace::Outside; };
    if (!outer.isClosed() || points.empty() || std::ranges::any_of(points, isOutside))
        return false;
    for (size_t point = 0; point + 1 < points.size(); ++point)
        if (std::ranges::any_of(stretchMiddles(points[point], points[point + 1], outer), isOutside))
            return false;
    return true;
}

std::vector<TPointSimple> innerPoints(const TDadezuReg& ring, const TDadezuReg& other) {
    const std::vector<TPointSimple>& points = other.fPoints();
    const auto isInside = [&](TPointSimple point) { return PointInContour(point, ring) == PointPlace::Inside; };
    const std::vector<int> segments = other.segmentsNear(ring.extent());

    std::vector<TPointSimple> found;
    for (int segment : segments)
        if (isInside(points[segment]))
            found.push_back(points[segment]);
    if (!other.isClosed() && !points.empty() && isInside(points.back()))
        found.push_back(points.back());
    if (!found.empty())
        return found;

    for (int segment : segments)
        for (TPointSimple middle : stretchMiddles(points[segment], points[segment + 1], ring))
            if (isInside(middle))
                return {middle};
    return {};
}

} // namespace kivo
