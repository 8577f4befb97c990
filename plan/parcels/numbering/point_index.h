#pragma once

#include "plan/parcels/point.h"

#include <optional>
#include <unordered_map>
#include <vector>

namespace kivo {

/// A register of distinct places: points closer than the tolerance are one place. A hash over square cells.
class PointIndex {
public:
    explicit PointIndex(double tolerance);

    /// The nearest place within the tolerance. Places count from 0 in the order of their registration.
    std::optional<int> find(TPointSimple point) const;
    /// The point's place, registered now when there is none.
    int place(TPointSimple point);
    int count() const { return static_cast<int>(places_.size()); }

private:
    struct Place {
        TPointSimple at;
        int previousInCell;
    };
    long long cellOf(double coordinate) const;

    double tolerance_;
    double cellSize_;
    std::vector<Place> places_;
    std::unordered_map<unsigned long long, int> lastInCell_;
};

} // namespace kivo
