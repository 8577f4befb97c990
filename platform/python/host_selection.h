#pragma once

#include <QPointF>
#include <QString>

#include <utility>
#include <vector>

namespace kivo {

/// One connected piece of a selected object. x is the easting (or longitude), y the northing.
struct HostShape {
    enum class Kind { Point, Line, Polygon, Circle };

    Kind kind = Kind::Point;
    /// A polygon: its outer ring, then its holes, each ending with its first point. A line: one run of vertices.
    /// A point, or a circle's centre: one run of one vertex.
    std::vector<std::vector<QPointF>> rings;
    double radius = 0;

    bool operator==(const HostShape&) const = default;
};

struct HostFeature {
    /// Column names and values as text, in the table's order; null is the empty text.
    std::vector<std::pair<QString, QString>> attributes;
    /// The members of a multi-part object; empty for a row without geometry.
    std::vector<HostShape> shapes;

    /// The value of a column named in any letter case; empty when there is none.
    QString attribute(const QString& column) const {
        for (const auto& [name, value] : attributes) {
            if (name.compare(column, Qt::CaseInsensitive) == 0)
                return value;
        }
        return {};
    }
    bool operator==(const HostFeature&) const = default;
};

struct HostSelection {
    QString tableName;
    /// A MapBasic clause that begins with "CoordSys"; non-earth metres when the layer declares no system.
    QString coordSysClause;
    /// The coordinates are degrees.
    bool geographic = false;
    std::vector<HostFeature> features;
};

/// What the user has selected in the host's map, in the layer's own coordinates and row order. In QGIS that is the
/// selection of the active layer or, when it has none, of the topmost layer that has one.
HostSelection readHostSelection();

/// Splits a geometry in well-known binary into shapes. Map files keep a circle as a many-sided regular polygon; one
/// such comes back as a circle.
std::vector<HostShape> shapesFromWkb(const QByteArray& wkb);

} // namespace kivo
