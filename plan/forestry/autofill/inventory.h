// "Загрузить лесные выдела из БД ТАВО": the command of the forest-inventory workstation's database.
#pragma once

namespace kivo {
class Document;
class Ui;
} // namespace kivo

namespace kivo::forest {

/// The table that a load from the inventory database would fill, by the kind's description; nothing for a kind that
/// takes none.
const char* inventoryTableCaption(const Document& document);

/// Tells the kind and asks whether the table's earlier rows are to be deleted. The inventory database itself lies
/// outside the product, so nothing is loaded and no answer changes the document.
void LoadFromInventoryDatabase(const Document& document, Ui& ui);

} // namespace kivo::forest
