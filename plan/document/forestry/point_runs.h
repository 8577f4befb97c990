#pragma once

#include <QString>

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

/// Whether a first cell of a cutting area's coordinate table starts the object: its name, or the name and "(".
bool startsObject(const QString& cell, const QString& key);

} // namespace kivo::forest
