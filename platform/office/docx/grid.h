// The column grid of tables; private to the DOCX model. Widths are twips.
#pragma once

#include "platform/office/docx/store.h"

namespace kivo::docx {

inline Nodes cellsOf(Node row) {
    return childrenNamed(row, "w:tc");
}
int spanOf(Node cell);
void setSpan(Node cell, int span);
/// The grid column, from 0, in which a cell starts.
int gridColumnOf(Node cell);
int widthOf(Node cell);
void setCellWidth(Node cell, int width);
/// The cell's width less its padding.
int textWidthOf(Node cell);
/// Whether the cell continues a vertical merge.
bool isCovered(Node cell);

/// Gives one cell another width; the cells to its right shift.
void resizeCell(Store& store, Node cell, int width);
/// The same for cells of one row, each given its width in turn.
void resizeCells(Store& store, const Nodes& cells, const std::vector<int>& widths);
/// Moves the rows of `lower` to the end of `upper`; every cell keeps its edges.
void joinTables(Store& store, Node upper, Node lower);
Node makeTable(Node parent, Node before, int rows, const std::vector<int>& widths);

} // namespace kivo::docx
