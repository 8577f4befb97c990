#include "plan/document/forestry/coord_objects.h"

namespace kivo::forest {

std::vector<CoordObject> coordObjects(int rowCount, const std::function<QString(int row, int column)>& text,
                                      const std::function<double(int row, int column)>& number) {
    std::vector<CoordObject> found;
    for (int row = 0; row < rowCount; ++row) {
        if (!text(row, Point).isEmpty()) {
            if (row == 0 || text(row - 1, Point).isEmpty())
                found.push_back({text(row, Object), number(row, OverallArea), number(row, UsageArea), row, -1});
        } else if (row > 0) {
            if (!found.empty() && found.back().last < 0)
                found.back().last = row - 1;
            if (row == rowCount - 1 || text(row + 1, Point).isEmpty())
                break;
        }
    }
    if (!found.empty() && found.back().last < 0)
        found.back().last = rowCount - 1;
    return found;
}

} // namespace kivo::forest
