#pragma once

#include "plan/document/document.h"

#include <algorithm>

namespace kivo {

/// The controls that stand side by side in a data file, in the file's order: those of one record list, or for null
/// those outside all lists. Record lists come last, since a search by path takes the first element it meets.
template <typename DocumentType>
auto storedControls(DocumentType& document, const TVirtualGrid* list) {
    std::vector<decltype(document.Control(0))> controls;
    if (list) {
        controls.assign(list->controls.begin(), list->controls.end());
    } else {
        for (int i = 0; i < document.ControlCount(); ++i)
            if (!document.Control(i)->list)
                controls.push_back(document.Control(i));
    }
    std::erase_if(controls, [](const auto* control) { return control->type_ == TControlType::ctMdo; });
    std::ranges::stable_partition(controls, [](const auto* control) { return !control->ovg; });
    return controls;
}

/// The optional sections of one record list, or for null those outside all lists.
template <typename DocumentType>
auto storedGroups(DocumentType& document, const TVirtualGrid* list) {
    auto groups = document.groups();
    std::erase_if(groups, [list](const auto* group) { return group->list != list || !group->conditional; });
    return groups;
}

} // namespace kivo
