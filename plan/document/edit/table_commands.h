#pragma once

#include "plan/document/model/table.h"

#include <vector>

// What the tool bar of a table does. Rows are the model's; the view passes in its focus, selection and order.

namespace kivo {

class Document;

/// Appends a row with the columns' defaults (a choice gets none) and returns its index.
int addRecord(Table& table);
/// Inserts a row before the focused one, or appends one when none is focused; returns its index.
int insertRecord(Table& table, int focusedRow);
void deleteRecords(Table& table, std::vector<int> rows);
/// Copies these columns of one row into the `targets`; with no targets, into every other row.
void copyColumns(Table& table, int sourceRow, const std::vector<int>& columns, const std::vector<int>& targets = {});

/// Whether a cell of the row contains the text, in exact case. With `forwards`, "$n" asks instead whether column n is
/// still empty; a "$" without a number throws.
bool rowMatches(const Table& table, int row, const QString& searchText, bool forwards);

/// The order of two cells of a column when the user sorts: negative, zero or positive.
int GridCompare(const TGridRecord& column, const Cell& first, const Cell& second);

/// The sum of a column's numbers.
double columnTotal(const Table& table, int column);

/// In a kind that asks for it, gives blank cells their columns' default texts; done before saving and export.
void FillEmptyGridCells(Document& document);

} // namespace kivo
