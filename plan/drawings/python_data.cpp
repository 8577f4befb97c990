#include "plan/drawings/layers.h"

#include "framework/core/quoting.h"
#include "framework/core/text.h"

namespace kivo {

QString pythonList(const std::vector<DrawnLine>& lines) {
    QString text = "[\n";
    for (const DrawnLine& line : lines)
        text += Format("    (%.2f, %.2f, %.2f, %.2f, %d),\n", line.from.x, line.from.y, line.to.x, line.to.y,
                       line.isUnderground ? 3
                       : line.isNew       ? 1
                                          : 2);
    return text + "]";
}

QString pythonList(const std::vector<DrawnPoint>& points) {
    QString text = "[\n";
    for (const DrawnPoint& point : points)
        text += Format("    (%d, %s, %.2f, %.2f),\n", point.id, pythonString(point.number), point.at.x, point.at.y);
    return text + "]";
}

QString pythonRing(const EntitySpatial& ring) {
    QStringList points;
    for (const Ordinate& point : ring.ordinates)
        points << Format("(%.2f, %.2f)", point.at.x, point.at.y);
    return "[" + points.join(", ") + "]";
}

} // namespace kivo
