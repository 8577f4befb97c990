#pragma once

#include "framework/core/numbers.h"

#include <QString>

#include <span>
#include <string_view>
#include <vector>

// The coordinate table of a forest document: the boundary of each object is a run of records with a point.

namespace kivo {
class Table;
}

namespace kivo::forest {

/// The records of one object, first to last.
struct PointRun {
    int first = 0;
    int last = -1;
};

/// Objects begin at a point after a record without one, and two records without a point end the table.
std::vector<PointRun> pointRuns(const Table& table, int pointColumn);

/// A coordinate: six decimals for degrees (below 1000), two for metres; half to even.
QString coordinate(double value);
/// The same, written into `room`.
std::string_view coordinate(double value, std::span<char, plainDecimalRoom> room);

} // namespace kivo::forest
