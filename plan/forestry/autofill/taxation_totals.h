// The average taxation rates of a forest development project, totalled from its table of all taxation units.
#pragma once

#include <QString>

#include <vector>

namespace kivo {
class Document;
}

namespace kivo::forest {

/// Fills the table at `path` from the forest-land units of "Все выдела": by forest category, species group and
/// dominant species, with the area, the area-weighted means and the composition, and heading and total rows that
/// the writer of the averages recognises by their captions in column 1; then the same by species group alone.
/// `rows` are the units the user selected (all when fewer than two are). The table's rows are replaced, or kept
/// and followed by the totals when `keepRows`. Nothing happens when either table is missing.
void TaxationUnitTotals(Document& document, const QString& path, const std::vector<int>& rows, bool keepRows);

} // namespace kivo::forest
