#pragma once

#include <QString>

// Texts that sum up a whole table section of a technical plan. A path without a table section gives an empty text.

namespace kivo {

class Document;

/// The capital construction objects on a parcel, one a line.
QString RealtyTableText(const Document& form, const QString& path);
/// "<kind> <value>" for each row: previously assigned numbers, or the main characteristics of an object.
QString PreviousNumbersText(const Document& form, const QString& path);
/// The filled cells of one column, or of all, joined by commas.
QString GridColumnAsList(const Document& form, const QString& path, int column);
QString GridAsList(const Document& form, const QString& path);

/// The other characteristics of a part of a "Building" or a "Construction"; `path` is the column that names the part.
QString SubObjectCharacteristicsText(const Document& form, int row, const QString& path, bool existing,
                                     const QString& kind);
/// The years of completion and of commissioning of the element at `path`; "-" when neither is given.
QString BuildingYearsText(const Document& form, const QString& path);

/// The answer of a part or a flat that stands on floors.
constexpr auto objectHasFloors = "Объект недвижимости имеет этажи";

} // namespace kivo
