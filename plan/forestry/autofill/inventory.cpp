#include "plan/forestry/autofill/automatic.h"

#include "framework/core/text.h"
#include "framework/core/ui.h"
#include "plan/document/description/forestry/profile.h"
#include "plan/document/document.h"

namespace kivo::forest {
namespace {

/// The kinds whose table of stands the inventory database fills, by their profile's flag.
struct InventoryKind {
    bool ForestryProfile::*flag;
    const char* table;
};
const InventoryKind inventoryKinds[] = {
    {&ForestryProfile::developmentProject, "Все выдела"},
    {&ForestryProfile::cuttingAreaDescription, "Таксационное описание"},
    {&ForestryProfile::plotDesign, "Таксационные показатели"},
};

const InventoryKind* inventoryKind(const Document& document) {
    const ForestryProfile& forestry = forestryOf(document.kind());
    for (const InventoryKind& kind : inventoryKinds)
        if (forestry.*kind.flag)
            return &kind;
    return nullptr;
}

} // namespace

const char* inventoryTableCaption(const Document& document) {
    const InventoryKind* kind = inventoryKind(document);
    return kind ? kind->table : nullptr;
}

void LoadFromInventoryDatabase(const Document& document, Ui& ui) {
    if (const InventoryKind* kind = inventoryKind(document)) {
        // No connection to the inventory database is made, so nothing is asked that would touch the table.
        ui.Note(Format("Выдела из базы данных ТАВО не загружаются: подключение к ней не поддерживается. Таблица "
                       "«%s» осталась как была; выдела можно ввести в неё или загрузить из лесоустроительной карты.",
                       kind->table));
        return;
    }
    ui.Note("Недозволенная схема для загрузки данных из ТАВО.");
}

} // namespace kivo::forest
