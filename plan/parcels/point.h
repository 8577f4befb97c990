#pragma once

#include <algorithm>
#include <cmath>
#include <limits>

namespace kivo {

/// A point as the GIS has it: x is the easting (or longitude), y the northing (or latitude).
struct TPointSimple {
    double x = 0;
    double y = 0;
    bool operator==(const TPointSimple&) const = default;
    auto operator<=>(const TPointSimple&) const = default;
};

inline double Distance(double x1, double y1, double x2, double y2) {
    return std::sqrt((x2 - x1) * (x2 - x1) + (y2 - y1) * (y2 - y1));
}
inline double Distance(TPointSimple a, TPointSimple b) {
    return Distance(a.x, a.y, b.x, b.y);
}

/// Lengths in metres below this are the rounding error of seven-digit coordinates.
constexpr double coordinateNoise = 1e-6;

/// Whether two points are closer than `limit`. Points whose written coordinates are exactly `limit` apart are not.
inline bool closerThan(TPointSimple a, TPointSimple b, double limit) {
    return Distance(a, b) < std::max(limit - coordinateNoise, coordinateNoise);
}

/// A rectangle along the axes; empty until it is given a point.
struct Extent {
    double minX = std::numeric_limits<double>::infinity();
    double minY = std::numeric_limits<double>::infinity();
    double maxX = -std::numeric_limits<double>::infinity();
    double maxY = -std::numeric_limits<double>::infinity();

    static Extent of(TPointSimple a, TPointSimple b) {
        return {std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)};
    }
    bool isEmpty() const { return minX > maxX; }
    void add(const Extent& other) {
        *this = {std::min(minX, other.minX), std::min(minY, other.minY), std::max(maxX, other.maxX),
                 std::max(maxY, other.maxY)};
    }
    void add(TPointSimple point) { add(of(point, point)); }
    Extent grown(double margin) const { return {minX - margin, minY - margin, maxX + margin, maxY + margin}; }
    bool meets(const Extent& other) const {
        return minX <= other.maxX && other.minX <= maxX && minY <= other.maxY && other.minY <= maxY;
    }
};

} // namespace kivo
