#include "plan/parcels/numbering/point_index.h"

namespace kivo {

namespace {

/// Two cells that happen to share a key only share a list.
unsigned long long cellKey(unsigned long long column, unsigned long long row) {
    return column * 0x9E3779B97F4A7C15ULL + row;
}

} // namespace

// Cells are much larger than the tolerance, so that most searches look into only one.
PointIndex::PointIndex(double tolerance)
    : tolerance_(std::max(tolerance, coordinateNoise)), cellSize_(std::max(16 * tolerance_, 0.1)) {}

long long PointIndex::cellOf(double coordinate) const {
    return std::llround(std::clamp(coordinate / cellSize_, -1e15, 1e15));
}

std::optional<int> PointIndex::find(TPointSimple point) const {
    std::optional<int> nearest;
    for (auto column = cellOf(point.x - tolerance_); column <= cellOf(point.x + tolerance_); ++column) {
        for (auto row = cellOf(point.y - tolerance_); row <= cellOf(point.y + tolerance_); ++row) {
            const auto cell = lastInCell_.find(cellKey(column, row));
            for (int place = cell == lastInCell_.end() ? -1 : cell->second; place >= 0;
                 place = places_[place].previousInCell)
                if (closerThan(point, places_[place].at, tolerance_) &&
                    (!nearest || Distance(point, places_[place].at) < Distance(point, places_[*nearest].at)))
                    nearest = place;
        }
    }
    return nearest;
}

int PointIndex::place(TPointSimple point) {
    if (const std::optional<int> known = find(point))
        return *known;
    int& last = lastInCell_.try_emplace(cellKey(cellOf(point.x), cellOf(point.y)), -1).first->second;
    places_.push_back({point, last});
    last = count() - 1;
    return last;
}

} // namespace kivo
