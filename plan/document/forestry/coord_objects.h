#pragma once

#include <QString>

#include <functional>
#include <vector>

namespace kivo::forest {

/// An object of a declaration's coordinate table: a run of lines.
struct CoordObject {
    QString number;
    double overallArea = 0;
    double usageArea = 0;
    int first = 0;
    int last = -1; ///< the last row of its lines
};

/// The columns of a coordinate table, by position.
enum CoordColumn { Object, Point, NextPoint, Direction, Length, First, Second, OverallArea, UsageArea, Count };

/// Objects begin at a point after an empty one, and two empty rows end the table. `text` gives a trimmed cell,
/// `number` an area cell's number.
std::vector<CoordObject> coordObjects(int rowCount, const std::function<QString(int row, int column)>& text,
                                      const std::function<double(int row, int column)>& number);

} // namespace kivo::forest
