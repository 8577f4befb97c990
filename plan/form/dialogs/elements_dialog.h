#pragma once

#include "plan/document/model/table.h"
#include "plan/form/context.h"

namespace kivo {

/// The texts and pictures that a document has around one of its tables.
struct SurroundingElements {
    std::vector<TrecElem> before;
    std::vector<TrecElem> after;
};

/// The dialog "Элементы структуры"; false, with the elements unchanged, when the user cancels.
bool editElements(FormContext& form, const QString& title, SurroundingElements& elements);

} // namespace kivo
