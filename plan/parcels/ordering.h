#pragma once

#include "plan/parcels/plan_geometry.h"

#include <numeric>

/// The order in which a plan describes things: from north-west to south-east, and round a ring clockwise.
namespace kivo {

/// Grows towards the south-east.
inline double southEastward(TPointSimple point) {
    return point.x - point.y;
}
/// That of the most north-western point.
double southEastward(const Contour& contour);
double southEastward(const Parcel& parcel);

/// The positions of parcels or contours from north-west to south-east.
template <typename Item>
std::vector<size_t> northWestFirst(const std::vector<Item>& items) {
    std::vector<double> keys;
    for (const Item& item : items)
        keys.push_back(southEastward(item));
    std::vector<size_t> order(items.size());
    std::iota(order.begin(), order.end(), 0);
    std::ranges::stable_sort(order, {}, [&](size_t position) { return keys[position]; });
    return order;
}

/// Sorts parcels that have no boundary parts yet, and their contours. Each ring then starts at its north-western
/// point; an outer ring runs clockwise and a hole anticlockwise.
void sortParcels(std::vector<Parcel>& parcels);

} // namespace kivo
