#include "plan/document/document.h"
#include "plan/editor/commands/commands.h"
#include "plan/editor/editor_window.h"
#include "plan/forestry/autofill/automatic.h"
#include "plan/forestry/autofill/distribution.h"
#include "plan/forestry/autofill/inventory.h"
#include "plan/forestry/autofill/units.h"
#include "plan/form/form.h"

namespace kivo {
namespace {

/// The rows that the user selected on the page "Все выдела"; none when the form lacks it.
std::vector<int> selectedUnits(TfrmTPlan& editor) {
    const TComplexControl* units = editor.document().ControlByXSDPath(forest::allUnitsPath);
    return units ? editor.form().selectedRows(*units) : std::vector<int>();
}

} // namespace

bool takesInventoryUnits(const Document& document) {
    return forest::inventoryTableCaption(document) != nullptr;
}

void distributeUnits(TfrmTPlan& editor) {
    forest::DistributeTaxationUnits(editor.document(), selectedUnits(editor), editor.ui());
}

void distributeAutomatically(TfrmTPlan& editor) {
    forest::AutomaticDistribution(editor.document(), selectedUnits(editor), editor.ui());
}

void loadInventoryUnits(TfrmTPlan& editor) {
    forest::LoadFromInventoryDatabase(editor.document(), editor.ui());
}

} // namespace kivo
