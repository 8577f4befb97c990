#include "plan/forestry/autofill/inventory.h"

#include "framework/core/text.h"
#include "framework/core/ui.h"
#include "plan/document/document.h"

namespace kivo::forest {
namespace {

struct InventoryKind {
    const char* path;
    const char* table;
};
const InventoryKind inventoryKinds[] = {
    {"ForestDevelopmentProject", "Все выдела"},
    {"ForestTaxationDescriptionCuttingArea", "Таксационное описание"},
    {"ForestPlotDesignDocumentation", "Таксационные показатели"},
};

} // namespace

const char* inventoryTableCaption(const Document& document) {
    for (const InventoryKind& kind : inventoryKinds)
        if (document.description().kindPath.contains(kind.path))
            return kind.table;
    return nullptr;
}

void LoadFromInventoryDatabase(const Document& document, Ui& ui) {
    for (const InventoryKind& kind : inventoryKinds)
        if (document.description().kindPath.contains(kind.path)) {
            // No connection to the inventory database is made, so nothing is asked that would touch the table.
            ui.Note(
                Format("Выдела из базы данных ТАВО не загружаются: подключение к ней не поддерживается. Таблица "
                       "«%s» осталась как была; выдела можно ввести в неё или загрузить из лесоустроительной карты.",
                       kind.table));
            return;
        }
    ui.Note("Недозволенная схема для загрузки данных из ТАВО.");
}

} // namespace kivo::forest
