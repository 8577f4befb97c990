#pragma once

#include "plan/parcels/analysis/box_index.h"

/// How points, segments and rings lie to each other. Neighbouring parcels share their boundaries, so a point on a
/// ring is told apart from one inside it.
namespace kivo {

/// A ring or an open line, with an index of its segments. Segment k runs from point k to point k + 1.
class TDadezuReg {
public:
    explicit TDadezuReg(std::vector<TPointSimple> points);

    const std::vector<TPointSimple>& fPoints() const { return points_; }
    const Extent& extent() const { return extent_; }
    /// Only a closed ring has an inside.
    bool isClosed() const { return points_.size() > 3 && points_.front() == points_.back(); }
    /// The segments that may come into the window, ascending.
    std::vector<int> segmentsNear(const Extent& window) const { return segments_.find(window.grown(coordinateNoise)); }

private:
    std::vector<TPointSimple> points_;
    Extent extent_;
    BoxIndex segments_;
};

enum class PointPlace { Outside, OnBoundary, Inside };

/// By the even-odd rule.
PointPlace PointInContour(TPointSimple point, const TDadezuReg& ring);

/// Whether the segments a-b and c-d cross; touching and running along each other is no crossing.
bool SegmentsCross(TPointSimple a, TPointSimple b, TPointSimple c, TPointSimple d);

/// Whether no point of `inner` is outside `outer`, nor the middle of any stretch between two contacts with it.
bool ContourInContour(const TDadezuReg& outer, const TDadezuReg& inner);

/// The points of `other` that are inside `ring`, each once. When all of them only touch it, but a stretch between
/// two contacts runs inside, the middle of that stretch.
std::vector<TPointSimple> innerPoints(const TDadezuReg& ring, const TDadezuReg& other);

} // namespace kivo
