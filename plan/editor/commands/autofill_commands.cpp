#include "plan/document/document.h"
#include "plan/editor/commands/commands.h"
#include "plan/editor/editor_window.h"
#include "plan/forestry/autofill/automatic.h"
#include "plan/forestry/autofill/units.h"
#include "plan/form/form.h"
#include "plan/form/sections/section_view.h"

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
    // The list always shows one row as current: that alone is no choice of units, as for the totals of the averages.
    std::vector<int> selected = selectedUnits(editor);
    if (selected.size() < 2)
        selected.clear();
    forest::AutomaticDistribution(editor.document(), selected, editor.ui());
    // The groups were made of every unit, and the list shows which.
    const TComplexControl* units = editor.document().ControlByXSDPath(forest::allUnitsPath);
    if (auto* view = units ? dynamic_cast<SectionView*>(editor.form().editorOf(*units)) : nullptr;
        view && selected.empty())
        view->selectRecords([](int) { return true; });
}

void loadInventoryUnits(TfrmTPlan& editor) {
    forest::LoadFromInventoryDatabase(editor.document(), editor.ui());
}

} // namespace kivo
