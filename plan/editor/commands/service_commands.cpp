#include "framework/core/text.h"
#include "framework/ui/check_list.h"
#include "plan/document/autofill/recalc.h"
#include "plan/editor/commands/commands.h"
#include "plan/editor/editor_window.h"
#include "plan/editor/settings/settings_dialog.h"
#include "plan/form/form.h"

#include <algorithm>

namespace kivo {

void showSettings(TfrmTPlan& editor) {
    Document& document = editor.document();
    const EditorSettings before = document.settings;
    if (!editSettings(document.settings, document.description(), editor.opened().tolerances, editor.ui()))
        return;
    editor.opened().settingsEdited(before);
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
    QStringList entries;
    for (const TComplexControl* control : document.controls()) {
        const TGroupControl* group = document.GroupByIndex(control->GroupNumber);
        if (control->type_ != TControlType::ctGrid || !group || !group->visible() ||
            !document.isPageVisible(control->PageNumber) || control->currentpage == "Общие" ||
            control->currentpage == "Все выдела")
            continue;
        entries << control->currentpage + ' ' + group->caption();
        sections.push_back(control);
    }
    // Tables of one section are told apart by their own captions, and what is still alike by its number.
    const QStringList alike = entries;
    for (int index = 0; index < entries.size(); ++index) {
        const QString& caption = sections[size_t(index)]->Caption;
        if (alike.count(alike[index]) > 1 && !caption.isEmpty())
            entries[index] += " — " + caption;
    }
    for (int index = 0; index < entries.size(); ++index) {
        const int earlier = int(std::count(entries.begin(), entries.begin() + index, entries[index]));
        dialog.addItem(earlier == 0 && entries.count(entries[index]) == 1
                           ? entries[index]
                           : QString("%1 (%2)").arg(entries[index]).arg(earlier + 1));
    }
    if ((dialog.run() || dialog.dblclick) && dialog.focusedItem() >= 0)
        editor.form().showControl(*sections.at(dialog.focusedItem()));
}

} // namespace kivo
