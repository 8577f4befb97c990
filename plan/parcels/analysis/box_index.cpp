#include "plan/parcels/analysis/box_index.h"

namespace kivo {

namespace {
constexpr size_t leafSize = 8;
}

BoxIndex::BoxIndex(const std::vector<Extent>& boxes) {
    entries_.reserve(boxes.size());
    for (int position = 0; position < std::ssize(boxes); ++position)
        if (!boxes[position].isEmpty())
            entries_.push_back({boxes[position], position});
    build(0, 0, entries_.size());
}

void BoxIndex::build(size_t node, size_t begin, size_t end) {
    Extent box;
    for (size_t entry = begin; entry < end; ++entry)
        box.add(entries_[entry].box);
    nodes_.resize(std::max(nodes_.size(), node + 1));
    nodes_[node] = box;
    if (end - begin <= leafSize)
        return;

    const bool wide = box.maxX - box.minX > box.maxY - box.minY;
    const auto centre = [wide](const Entry& entry) {
        return wide ? entry.box.minX + entry.box.maxX : entry.box.minY + entry.box.maxY;
    };
    const size_t middle = (begin + end) / 2;
    std::ranges::nth_element(entries_.begin() + begin, entries_.begin() + middle, entries_.begin() + end, {}, centre);
    build(2 * node + 1, begin, middle);
    build(2 * node + 2, middle, end);
}

void BoxIndex::collect(size_t node, size_t begin, size_t end, const Extent& window, std::vector<int>& found) const {
    if (begin == end || !nodes_[node].meets(window))
        return;
    if (end - begin <= leafSize) {
        for (size_t entry = begin; entry < end; ++entry)
            if (entries_[entry].box.meets(window))
                found.push_back(entries_[entry].position);
        return;
    }
    const size_t middle = (begin + end) / 2;
    collect(2 * node + 1, begin, middle, window, found);
    collect(2 * node + 2, middle, end, window, found);
}

std::vector<int> BoxIndex::find(const Extent& window) const {
    std::vector<int> found;
    collect(0, 0, entries_.size(), window, found);
    std::ranges::sort(found);
    return found;
}

} // namespace kivo
