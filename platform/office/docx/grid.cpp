#include "platform/office/docx/grid.h"

#include <algorithm>
#include <numeric>
#include <sstream>

namespace kivo::docx {

namespace {

using Edges = std::vector<int>;

// Edges closer than this are one: slivers of columns upset word processors.
constexpr int edgeTolerance = 10;
constexpr int defaultPadding = 108;

int skippedColumns(Node row) {
    return measureOf(row.child("w:trPr").child("w:gridBefore").attribute("w:val"));
}

Edges gridEdges(Node table) {
    Edges edges{0};
    for (const Node column : table.child("w:tblGrid").children("w:gridCol"))
        edges.push_back(edges.back() + measureOf(column.attribute("w:w")));
    return edges;
}

/// The left edge of every cell of a row and the right edge of the last.
Edges rowEdges(Node row, const Edges& grid) {
    size_t column = size_t(std::max(0, skippedColumns(row)));
    Edges edges{grid[std::min(column, grid.size() - 1)]};
    for (const Node cell : cellsOf(row)) {
        column += size_t(spanOf(cell));
        const int declared = measureOf(cell.child("w:tcPr").child("w:tcW").attribute("w:w"));
        const int edge = column < grid.size() ? grid[column] : edges.back() + declared;
        edges.push_back(std::max(edge, edges.back() + 2 * edgeTolerance + 1));
    }
    return edges;
}

void addEdges(Edges& grid, const Edges& more) {
    for (const int edge : more) {
        const auto near = std::lower_bound(grid.begin(), grid.end(), edge - edgeTolerance);
        if (near == grid.end() || *near > edge + edgeTolerance)
            grid.insert(near, edge);
    }
}

void fitRow(Node row, const Edges& edges, const Edges& grid) {
    const auto columnAt = [&](int edge) {
        return int(std::lower_bound(grid.begin(), grid.end(), edge - edgeTolerance) - grid.begin());
    };
    const Nodes cells = cellsOf(row);
    for (size_t i = 0; i < cells.size(); ++i) {
        setSpan(cells[i], columnAt(edges[i + 1]) - columnAt(edges[i]));
        setCellWidth(cells[i], edges[i + 1] - edges[i]);
    }
    const auto setSkipped = [&](const char* name, int count) {
        row.child("w:trPr").remove_child(name);
        if (count > 0)
            setAttribute(property(propertiesOf(row), name), "w:val", count);
    };
    setSkipped("w:gridBefore", columnAt(edges.front()));
    setSkipped("w:gridAfter", int(grid.size()) - 1 - columnAt(edges.back()));
}

void writeGrid(Node table, const Edges& grid) {
    const Node properties = propertiesOf(table);
    table.remove_child("w:tblGrid");
    Node columns = table.insert_child_after("w:tblGrid", properties);
    for (size_t i = 1; i < grid.size(); ++i)
        setAttribute(columns.append_child("w:gridCol"), "w:w", grid[i] - grid[i - 1]);
    const Node width = property(properties, "w:tblW");
    setAttribute(width, "w:w", grid.back());
    setAttribute(width, "w:type", "dxa");
    setAttribute(property(properties, "w:tblLayout"), "w:type", "fixed");
}

std::string markupOf(Node node) {
    std::ostringstream text;
    node.print(text, "", pugi::format_raw);
    return text.str();
}

/// The borders and padding of `from` that differ from those of `to`: rows that leave `from` for `to` carry them.
Nodes lookToKeep(Node from, Node to) {
    Nodes look;
    for (const char* name : {"w:tblBorders", "w:tblCellMar"}) {
        const Node own = from.child("w:tblPr").child(name);
        if (own && markupOf(own) != markupOf(to.child("w:tblPr").child(name)))
            look.push_back(own);
    }
    return look;
}

/// A row that leaves its table carries the table's look as exceptions, unless it has exceptions of its own.
void keepLook(Node row, const Nodes& look) {
    if (look.empty() || row.child("w:tblPrEx"))
        return;
    Node exceptions = row.prepend_child("w:tblPrEx");
    for (const Node own : look)
        exceptions.append_copy(own);
}

} // namespace

int spanOf(Node cell) {
    return std::max(1, measureOf(cell.child("w:tcPr").child("w:gridSpan").attribute("w:val")));
}

void setSpan(Node cell, int span) {
    if (span > 1)
        setAttribute(property(propertiesOf(cell), "w:gridSpan"), "w:val", span);
    else
        cell.child("w:tcPr").remove_child("w:gridSpan");
}

int gridColumnOf(Node cell) {
    const Node row = ancestor(cell, "w:tr");
    int column = skippedColumns(row);
    for (const Node each : cellsOf(row)) {
        if (each == cell)
            break;
        column += spanOf(each);
    }
    return column;
}

int widthOf(Node cell) {
    const Node row = ancestor(cell, "w:tr");
    const Nodes cells = cellsOf(row);
    const Edges edges = rowEdges(row, gridEdges(ancestor(row, "w:tbl")));
    const auto index = size_t(std::find(cells.begin(), cells.end(), cell) - cells.begin());
    return index < cells.size() ? edges[index + 1] - edges[index] : 0;
}

void setCellWidth(Node cell, int width) {
    const Node declared = property(propertiesOf(cell), "w:tcW");
    setAttribute(declared, "w:w", width);
    setAttribute(declared, "w:type", "dxa");
}

int textWidthOf(Node cell) {
    const Node padding = ancestor(cell, "w:tbl").child("w:tblPr").child("w:tblCellMar");
    return widthOf(cell) - measureOf(padding.child("w:left").attribute("w:w"), defaultPadding) -
           measureOf(padding.child("w:right").attribute("w:w"), defaultPadding);
}

bool isCovered(Node cell) {
    const Node merge = cell.child("w:tcPr").child("w:vMerge");
    return merge && std::strcmp(merge.attribute("w:val").value(), "restart") != 0;
}

void resizeCell(Store& store, Node cell, int width) {
    resizeCells(store, {cell}, {width});
}

void resizeCells(Store& store, const Nodes& cells, const std::vector<int>& widths) {
    if (cells.empty())
        return;
    // One walk over the rows for all the cells: a table of many rows is not walked again for each column.
    const Node table = ancestor(cells.front(), "w:tbl");
    const Node resized = ancestor(cells.front(), "w:tr");
    const Edges oldGrid = gridEdges(table);
    const Nodes& rows = store.rows(table);
    Edges grid{0};
    std::vector<Edges> edges;
    for (const Node row : rows) {
        Edges& own = edges.emplace_back(rowEdges(row, oldGrid));
        if (row == resized) {
            const Nodes rowCells = cellsOf(row);
            for (size_t each = 0; each < cells.size() && each < widths.size(); ++each) {
                const size_t at = size_t(std::find(rowCells.begin(), rowCells.end(), cells[each]) - rowCells.begin());
                if (at + 1 >= own.size())
                    continue;
                const int growth = std::max(widths[each], 2 * edgeTolerance + 1) - (own[at + 1] - own[at]);
                for (size_t i = at + 1; i < own.size(); ++i)
                    own[i] += growth;
            }
        }
        addEdges(grid, own);
    }
    for (size_t i = 0; i < rows.size(); ++i)
        fitRow(rows[i], edges[i], grid);
    writeGrid(table, grid);
}

void joinTables(Store& store, Node upper, Node lower) {
    const Edges upperGrid = gridEdges(upper);
    const Edges lowerGrid = gridEdges(lower);
    Nodes& rows = store.rows(upper);
    const Nodes moved = std::exchange(store.rows(lower), {});

    Edges grid{0};
    addEdges(grid, upperGrid);
    if (upperGrid.size() == 1) {
        for (const Node row : rows)
            addEdges(grid, rowEdges(row, upperGrid));
    }
    std::vector<Edges> movedEdges;
    movedEdges.reserve(moved.size());
    for (const Node row : moved)
        addEdges(grid, movedEdges.emplace_back(rowEdges(row, lowerGrid)));
    if (grid != upperGrid) {
        for (const Node row : rows)
            fitRow(row, rowEdges(row, upperGrid), grid);
        writeGrid(upper, grid);
    }
    const Nodes look = lookToKeep(lower, upper);
    rows.reserve(rows.size() + moved.size());
    for (size_t i = 0; i < moved.size(); ++i) {
        fitRow(moved[i], movedEdges[i], grid);
        keepLook(moved[i], look);
        rows.push_back(upper.append_move(moved[i]));
    }
    store.changed(upper);
    store.discard({lower});
}

Node makeTable(Node parent, Node before, int rows, const std::vector<int>& widths) {
    Node table = insertChild(parent, "w:tbl", before);
    Edges grid(widths.size() + 1, 0);
    std::partial_sum(widths.begin(), widths.end(), grid.begin() + 1);
    writeGrid(table, grid);
    Node first = table.append_child("w:tr");
    for (const int width : widths) {
        Node cell = first.append_child("w:tc");
        setCellWidth(cell, width);
        cell.append_child("w:p");
    }
    for (int row = 1; row < rows; ++row)
        table.append_copy(first);
    return table;
}

} // namespace kivo::docx
