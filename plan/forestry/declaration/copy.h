// Rows of one table of a forest declaration made from those of another.
#pragma once

#include <QString>

#include <utility>
#include <vector>

namespace kivo {
class Document;
}

namespace kivo::forest {

/// The declaration's four tables in their order, each by its path and its title.
std::vector<std::pair<QString, QString>> copyableDeclarationTables();

/// The declaration's four tables: 0 harvestingWood, 1 harvestingObject, 2 otherUsageTypes, 3 otherUsageObjects.
/// The destination gets as many rows as the source, numbered from 1, and each column of the same meaning (location,
/// cutting, volume; between the two object tables also the object, its number, measure and area) as text. A volume
/// copied into harvestingWood is in "113=Кубический метр". Other columns keep what they held. An index outside 0-3, a
/// table the form lacks or the same table twice changes nothing.
void CopyDeclarationTable(Document& document, int destination, int source);

} // namespace kivo::forest
