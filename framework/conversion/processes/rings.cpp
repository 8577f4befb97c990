#include "framework/conversion/processes/rings.h"

#include <memory>
#include <vector>

namespace kivo::conversion {
namespace {

/// Whether a ring lies wholly inside another, by its vertices.
bool inside(const TgxCustomGeometry& ring, const TgxCustomGeometry& outer) {
    return &ring != &outer && !ring.Coords.empty() && ring.GetIsInteriorOf(outer);
}

} // namespace

void arrangeRings(TgxGeometry& geometry, size_t first) {
    auto& objects = geometry.Collection;
    const size_t count = objects.size() - first;
    if (count < 2)
        return;
    std::vector<int> depth(count, 0);
    for (size_t i = 0; i < count; ++i)
        for (size_t j = 0; j < count; ++j)
            if (i != j && inside(*objects[first + i], *objects[first + j]))
                ++depth[i];
    std::vector<std::unique_ptr<TgxCustomGeometry>> arranged;
    std::vector<bool> placed(count, false);
    for (size_t outer = 0; outer < count; ++outer) {
        if (depth[outer] % 2 != 0)
            continue;
        objects[first + outer]->IsInterior = false;
        placed[outer] = true;
        const TgxCustomGeometry* shell = objects[first + outer].get();
        arranged.push_back(std::move(objects[first + outer]));
        for (size_t hole = 0; hole < count; ++hole)
            if (!placed[hole] && depth[hole] == depth[outer] + 1 && inside(*objects[first + hole], *shell)) {
                objects[first + hole]->IsInterior = true;
                placed[hole] = true;
                arranged.push_back(std::move(objects[first + hole]));
            }
    }
    for (size_t rest = 0; rest < count; ++rest)
        if (!placed[rest])
            arranged.push_back(std::move(objects[first + rest]));
    for (size_t i = 0; i < count; ++i)
        objects[first + i] = std::move(arranged[i]);
    geometry.ActiveGeometry = objects.back().get();
}

} // namespace kivo::conversion
