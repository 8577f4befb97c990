// The average figures of a project's taxation units by forest category, species group and dominant species.
#pragma once

#include <QString>

#include <vector>

namespace kivo {
class Document;
}

namespace kivo::forest {

/// Rebuilds the table of average taxation rates at `targetPath` from the forest-land rows of the table of all
/// taxation units: by forest category, species group and dominant species, then by species group alone, each level
/// with its area, area-weighted means and composition. With two or more `selectedRows` (indices into the source, in
/// the order shown) only those take part. Nothing changes when either table is missing; the caller asks the user
/// first and does not call it when the old rows are to be kept.
void FillAverageTaxationRates(Document& document, const QString& targetPath, const std::vector<int>& selectedRows = {});

} // namespace kivo::forest
