// The text that says where a forest plot lies, from the location columns of a table of taxation units.
#pragma once

#include <QString>

namespace kivo {
class Document;
}

namespace kivo::forest {

/// Each subforestry once with its forestry, its tracts, their quarters and each quarter's units in parentheses:
/// "Центральное ТО, Северное УЛ, Ключи ур.,15(3,8),16(1); ...". Values compare with Latin letters in any case and
/// keep the order of first appearance. Empty when the table is missing, lacks one of the four columns or has no
/// rows. The forestries are those of the document's list (LoadForestrys).
QString TaxationUnitsLocationText(const Document& document, const QString& tablePath);

} // namespace kivo::forest
