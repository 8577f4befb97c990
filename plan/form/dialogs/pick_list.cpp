#include "plan/form/dialogs/pickers.h"

#include "framework/core/files.h"
#include "framework/core/ui.h"
#include "plan/document/model/column.h"
#include "plan/form/families.h"

namespace kivo {

std::optional<QString> GetFromPickList(FormContext& form, const ValueDescription& target, const QString& value,
                                       const QString& filterCode) {
    if (target.source.isEmpty())
        return editNestedTable(form, target.xnode, value, target.Caption);
    if (!FileExists(target.source)) {
        form.ui.Note("Не найден файл справочника: " + target.source);
        return std::nullopt;
    }
    for (const FamilyForm* family : familyForms())
        if (family->pickListRow)
            return family->pickListRow(form, target, value, filterCode);
    return std::nullopt;
}

} // namespace kivo
