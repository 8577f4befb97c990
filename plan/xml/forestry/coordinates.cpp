#include "plan/xml/forestry/coordinates.h"

#include "framework/core/numbers.h"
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

QString coordinate(double value) {
    char room[plainDecimalRoom];
    const std::string_view text = coordinate(value, room);
    return QString::fromLatin1(text.data(), qsizetype(text.size()));
}

std::string_view coordinate(double value, std::span<char, plainDecimalRoom> room) {
    return plainDecimal(roundDecimals(value, value < 1000 ? 6 : 2), room);
}

} // namespace kivo::forest
