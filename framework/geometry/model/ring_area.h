#pragma once

#include <cstddef>
#include <iterator>

namespace kivo {

/// The signed area of a ring by the shoelace formula (Gauss's area formula), positive when the ring runs anticlockwise.
/// It is counted from the first vertex, since products of seven-digit coordinates would lose the centimetres, so a
/// ring may or may not repeat its first vertex at the end. `x` and `y` read the coordinates of a vertex.
template <typename Ring, typename X, typename Y>
double signedRingArea(const Ring& ring, X x, Y y) {
    long double sum = 0;
    for (size_t point = 1; point + 1 < std::size(ring); ++point) {
        const long double ax = x(ring[point]) - x(ring[0]), ay = y(ring[point]) - y(ring[0]);
        const long double bx = x(ring[point + 1]) - x(ring[0]), by = y(ring[point + 1]) - y(ring[0]);
        sum += ax * by - bx * ay;
    }
    return static_cast<double>(sum / 2);
}

} // namespace kivo
