#include "plan/forestry/autofill/inventory.h"

#include "framework/core/ui.h"
#include "plan/document/document.h"

namespace kivo::forest {

const char* inventoryTableCaption(const Document& document) {
    static const std::pair<const char*, const char*> kinds[] = {
        {"ForestDevelopmentProject", "Все выдела"},
        {"ForestTaxationDescriptionCuttingArea", "Таксационное описание"},
        {"ForestPlotDesignDocumentation", "Таксационные показатели"}};
    for (const auto& [kind, table] : kinds)
        if (document.description().kindPath.contains(kind))
            return table;
    return nullptr;
}

void LoadFromInventoryDatabase(const Document& document, Ui& ui) {
    const char* table = inventoryTableCaption(document);
    if (!table) {
        ui.Note("Недозволенная схема для загрузки данных из ТАВО.");
        return;
    }
    ui.messageBox(QString("Удалять ранее введенные данные в таблице %1?").arg(table), DialogType::Custom,
                  {Button::Yes, Button::No, Button::Cancel}, Button::Yes);
}

} // namespace kivo::forest
