#include "framework/core/text.h"
#include "framework/ui/check_list.h"
#include "plan/document/autofill/recalc.h"
#include "plan/editor/commands/commands.h"
#include "plan/editor/editor_window.h"
#include "plan/editor/settings/settings_dialog.h"
#include "plan/form/form.h"

namespace kivo {

void showSettings(TfrmTPlan& editor) {
    Document& document = editor.document();
    const EditorSettings before = document.settings;
    if (!editSettings(document.settings, document.description(), editor.opened().tolerances, editor.ui()))
        return;
    editor.SaveSettings();
    // The data file has a copy of the settings, which would bring the old ones back.
    if (document.settings != before && !document.dataFile.isEmpty())
        document.setModified(true);
    applyToleranceSettings(document, before, editor.ui());
}

void showFormNavigator(TfrmTPlan& editor) {
    const Document& document = editor.document();
    TfrmCheckList dialog("Выберите раздел формы", 850);
    std::vector<const TComplexControl*> sections;
    for (const TComplexControl* control : document.controls()) {
        const TGroupControl* group = document.GroupByIndex(control->GroupNumber);
        if (control->type_ != TControlType::ctGrid || !group || !group->visible() ||
            !document.isPageVisible(control->PageNumber) || control->currentpage == "Общие" ||
            control->currentpage == "Все выдела")
            continue;
        dialog.addItem(control->currentpage + ' ' + group->caption());
        sections.push_back(control);
    }
    if ((dialog.run() || dialog.dblclick) && dialog.focusedItem() >= 0)
        editor.form().showControl(*sections.at(dialog.focusedItem()));
}

} // namespace kivo
