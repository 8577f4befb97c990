#pragma once

#include "framework/geometry/coordsys/coord_sys.h"
#include "framework/geometry/model/geometry.h"

#include <QByteArray>
#include <QDate>
#include <QStringList>

#include <initializer_list>
#include <optional>
#include <span>
#include <string_view>
#include <variant>
#include <vector>

class OGREnvelope;
class OGRFeatureDefn;

namespace kivo {

/// A vertex as the table holds it, the easting first.
struct TabVertex {
    double x = 0;
    double y = 0;
};

/// A shape's parts by kind, the easting first: its polygons (each an outer ring and then its holes), its lines and
/// its points.
struct TabShapes {
    std::vector<std::vector<std::vector<TabVertex>>> polygons;
    std::vector<std::vector<TabVertex>> lines;
    std::vector<TabVertex> points;
};
TabShapes tabShapes(const TgxGeometry& geometry);

/// One object of the map file: a point, a line or lines, or a region of one or more polygons.
struct TabObject {
    enum Kind : quint8 { Point, Lines, Region };
    Kind kind = Point;
    std::vector<std::vector<TabVertex>> parts;
    /// For a region, one for each part: how many holes follow an outer ring; -1 marks a hole.
    std::vector<int> holes;
};

/// The objects that a shape is stored as, a row each: its polygons as one region, its lines as one object, and each
/// of its points apart.
std::vector<TabObject> tabObjects(const TgxGeometry& geometry);

/// A cell: empty, a text in UTF-8 (a number's too), a date, or the number of a floating column as its text reads.
using TabCell = std::variant<std::monostate, QByteArray, QDate, double>;
/// A text column's text already in CP1251, as the table holds it: recoded once, when the cell was set.
struct TabCp1251 {
    std::string_view bytes;
};
/// A cell as a row holds it: its text's bytes, followed in memory by a zero byte, stay the row's.
using TabCellView = std::variant<std::monostate, std::string_view, QDate, double, TabCp1251>;
/// The bytes of a text cell of either kind; null for a cell of another kind.
const std::string_view* textOf(const TabCellView& cell);

/// A row's cells packed into one buffer, which rows of the same cells share: a table of many rows then holds one
/// allocation a row rather than one a cell.
class TabCells {
public:
    TabCells() = default;
    TabCells(const std::vector<TabCell>& cells);
    TabCells(std::initializer_list<TabCell> cells) : TabCells(std::vector<TabCell>(cells)) {}
    /// Copies the cells' texts.
    explicit TabCells(std::span<const TabCellView> cells);

    size_t size() const;
    /// Empty beyond the last cell.
    TabCellView at(size_t index) const;

private:
    QByteArray bytes_; // the count, each cell's kind and end, then the cells' bytes
};

struct TabRow {
    TabCells cells;
    std::optional<TabObject> object;
};

/// Whether writeTabRows can write a table of these columns: texts, integers, floating numbers and dates, with
/// indexes on texts only.
bool tabRowsServe(const OGRFeatureDefn& columns, const QStringList& indexed);

/// Writes a TAB table, its attribute file, its map file with the spatial index, its row index and the `indexed`
/// columns' index, in CP1251 with exact bounds that hold `extent` and every object. A text longer than its column is
/// cut, a number is read as the driver reads it, an empty cell is an empty text or zero. An older table of that name
/// survives a failure to write.
void writeTabRows(const QString& path, const OGRFeatureDefn& columns, const CoordSys& coordSys, OGREnvelope extent,
                  const std::vector<TabRow>& rows, const QStringList& indexed = {});

} // namespace kivo
