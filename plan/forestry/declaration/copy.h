// Rows of one table of a forest declaration made from those of another.
#pragma once

#include <span>

namespace kivo {
class Document;
}

namespace kivo::forest {

/// A table of a forest declaration: its section's path and its title in the lists that the user chooses from.
struct DeclarationTable {
    const char* path;
    const char* title;
};
/// The declaration's four tables; their positions are the numbers by which one is copied into another.
std::span<const DeclarationTable> declarationTables();

/// The declaration's four tables: 0 harvestingWood, 1 harvestingObject, 2 otherUsageTypes, 3 otherUsageObjects.
/// The destination gets as many rows as the source, numbered from 1, and each column of the same meaning (location,
/// cutting, volume; between the two object tables also the object, its number, measure and area) as text. A volume
/// copied into harvestingWood is in "113=Кубический метр". Other columns keep what they held. An index outside 0-3, a
/// table the form lacks or the same table twice changes nothing.
void CopyDeclarationTable(Document& document, int destination, int source);

} // namespace kivo::forest
