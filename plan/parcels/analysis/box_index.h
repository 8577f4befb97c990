#pragma once

#include "plan/parcels/point.h"

#include <vector>

namespace kivo {

/// Finds, among fixed rectangles, those that meet a given one: a tree of boxes split at the median.
class BoxIndex {
public:
    BoxIndex() = default;
    /// Empty rectangles are never found.
    explicit BoxIndex(const std::vector<Extent>& boxes);

    /// The positions of the rectangles that meet or touch `window`, ascending.
    std::vector<int> find(const Extent& window) const;

private:
    struct Entry {
        Extent box;
        int position;
    };
    // A node covers a range of the entries; the children of node n are 2n + 1 and 2n + 2.
    void build(size_t node, size_t begin, size_t end);
    void collect(size_t node, size_t begin, size_t end, const Extent& window, std::vector<int>& found) const;

    std::vector<Entry> entries_;
    std::vector<Extent> nodes_;
};

} // namespace kivo
