#include "plan/forestry/autofill/inventory.h"

#include "framework/core/ui.h"
#include "plan/document/document.h"

namespace kivo::forest {
namespace {

struct InventoryKind {
    const char* path;
    const char* table;
    const char* question;
};
const InventoryKind inventoryKinds[] = {
    {"ForestDevelopmentProject", "Все выдела", "Удалять ранее введенные данные в таблице Все выдела?"},
    {"ForestTaxationDescriptionCuttingArea", "Таксационное описание",
     "Удалять ранее введенные данные в таблице Таксационное описание?"},
    {"ForestPlotDesignDocumentation", "Таксационные показатели",
     "Удалять ранее введенные данные в таблице Таксационные показатели?"},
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
            ui.messageBox(kind.question, DialogType::Custom, {Button::Yes, Button::No, Button::Cancel}, Button::Yes);
            return;
        }
    ui.Note("Недозволенная схема для загрузки данных из ТАВО.");
}

} // namespace kivo::forest
