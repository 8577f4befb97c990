// What a project's table of all taxation units says as a whole: where its units lie, and their average figures.
#pragma once

#include <QString>

#include <vector>

namespace kivo {
class Document;
}

namespace kivo::forest {

/// The location of the units of a table section in one line: "forestry ТО, subforestry УЛ, tract ур.,quarter(units)",
/// each value once in the order met, subforestries joined by "; ". Empty without the table, without one of its four
/// location columns or without rows. Call LoadForestrys first, so that forestries are named.
QString TaxationUnitsLocationText(const Document& document, const QString& tablePath);

/// Rebuilds the table of average taxation rates at `targetPath` from the forest-land rows of the table of all
/// taxation units: by forest category, species group and dominant species, then by species group alone, each level
/// with its area, area-weighted means and composition. With two or more `selectedRows` (indices into the source, in
/// the order shown) only those take part. Nothing changes when either table is missing; the caller asks the user
/// first and does not call it when the old rows are to be kept.
void FillAverageTaxationRates(Document& document, const QString& targetPath, const std::vector<int>& selectedRows = {});

} // namespace kivo::forest
