#include "plan/document/forestry/point_runs.h"

#include "framework/core/text.h"
#include "plan/document/model/table.h"

namespace kivo::forest {

std::vector<PointRun> pointRuns(const Table& table, int pointColumn) {
    std::vector<PointRun> found;
    const int count = table.rowCount();
    const auto pointed = [&](int row) { return !Trim(table.text(row, pointColumn)).isEmpty(); };
    for (int row = 0; row < count; ++row) {
        if (pointed(row)) {
            if (row == 0 || !pointed(row - 1))
                found.push_back({row, -1});
        } else if (row > 0) {
            if (!found.empty() && found.back().last < 0)
                found.back().last = row - 1;
            if (row == count - 1 || !pointed(row + 1))
                break;
        }
    }
    if (!found.empty() && found.back().last < 0)
        found.back().last = count - 1;
    return found;
}

bool startsObject(const QString& cell, const QString& key) {
    return EqualText(cell, key) || cell.startsWith(key + '(');
}

} // namespace kivo::forest
