#pragma once

#include "platform/map/model/table.h"

#include <map>
#include <set>

namespace kivo::gis {

/// A label that a user or a tool has placed or worded by hand.
struct CustomLabel {
    std::optional<QString> text;
    std::optional<QPointF> position; ///< of its middle, in the table's coordinates
    double angle = 0;                ///< degrees, counter-clockwise
    bool leader = false;             ///< a line joins it to its object
};

struct Labels {
    bool visible = false;
    /// The text for a row. When not set, the first text column gives it, or else the first column.
    std::function<QString(const Row& row)> text;
    Font font;
    /// The side of the anchor on which a label stands: x is -1 (left), 0 or 1, y is -1 (below), 0 or 1.
    /// When not set, a point is labelled above right, a line above and a polygon in its middle.
    std::optional<QPoint> position;
    double offset = 3; ///< points
    /// A label that would cover another tries the other sides; when none is free it is drawn only with this set.
    bool overlap = true;
    std::map<RowId, CustomLabel> custom;
};

/// A row as the renderer needs it, in the coordinates of a map.
struct Shape {
    Geometry geometry;
    std::vector<Piece> pieces;
    mutable std::optional<QPointF> anchor; ///< of its label, found when first needed
};

/// A table as a map shows it.
class Layer {
public:
    explicit Layer(std::shared_ptr<Table> table) : table_(std::move(table)) {}

    bool visible = true;
    /// What it sets takes the place of the objects' own styles.
    Style globalStyle;
    Labels labels;

    const std::shared_ptr<Table>& table() const { return table_; }
    QString labelText(const Row& row) const;

    /// One for each row; kept until the table or the system changes.
    const std::vector<Shape>& shapes(const CoordSys& coordSys) const;
    Box bounds(const CoordSys& coordSys) const;

private:
    std::shared_ptr<Table> table_;
    mutable std::vector<Shape> shapes_;
    mutable CoordSys shapesCoordSys_;
    mutable quint64 shapesRevision_ = 0;
};

/// Rows of one table.
struct Selection {
    std::shared_ptr<Table> table;
    std::set<RowId> rows;
};

struct Map {
    CoordSys coordSys;
    /// The first is on top.
    std::vector<std::shared_ptr<Layer>> layers;
    /// Draws the fills of all layers first, so that none hides a boundary or a point of a lower layer.
    bool linesAboveFills = false;

    /// Of the visible layers.
    Box bounds() const;
    /// The objects that meet a box, in the topmost visible layer that has any.
    Selection objectsIn(const Box& box) const;
};

} // namespace kivo::gis
