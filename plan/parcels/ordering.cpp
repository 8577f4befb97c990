#include "plan/parcels/ordering.h"

#include "plan/parcels/measure.h"

namespace kivo {

namespace {

template <typename Item>
void sortItems(std::vector<Item>& items) {
    std::vector<Item> sorted;
    for (size_t position : northWestFirst(items))
        sorted.push_back(std::move(items[position]));
    items = std::move(sorted);
}

void arrangeRing(EntitySpatial& ring) {
    if (!ring.isClosed())
        return;
    std::vector<Ordinate>& points = ring.ordinates;
    if ((signedArea(ring.points()) > 0) == ring.isOuter())
        std::ranges::reverse(points);
    points.pop_back();
    std::ranges::rotate(
        points, std::ranges::min_element(points, {}, [](const Ordinate& point) { return southEastward(point.at); }));
    points.push_back(points.front());
}

} // namespace

double southEastward(const Contour& contour) {
    double least = std::numeric_limits<double>::infinity();
    for (const EntitySpatial& ring : contour.rings)
        for (const Ordinate& point : ring.ordinates)
            least = std::min(least, southEastward(point.at));
    return least;
}

double southEastward(const Parcel& parcel) {
    double least = std::numeric_limits<double>::infinity();
    for (const Contour& contour : parcel.contours)
        least = std::min(least, southEastward(contour));
    return least;
}

void sortParcels(std::vector<Parcel>& parcels) {
    for (Parcel& parcel : parcels) {
        forEachRing(parcel, arrangeRing);
        sortItems(parcel.contours);
    }
    sortItems(parcels);
}

} // namespace kivo
