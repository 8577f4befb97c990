// The forest documents' part in the form: the items of their tables' menus and their pick lists.
#pragma once

#include "plan/form/families.h"

namespace kivo::forest {

/// The forestry family's part, which it registers.
const FamilyForm& forestryForm();

/// The items of a table section's pop-up menu: selecting a project's taxation units, copying a declaration's table
/// into another and clearing it.
TableMenuPart fillTableMenu(QMenu& menu, SectionView& view, FormContext& form);

/// A row of a forestry list file: the subforestries narrowed by a forestry, a report's own rates, several objects of
/// a project's measure at once.
std::optional<QString> GetFromForestKlass(FormContext& form, const ValueDescription& target, const QString& value,
                                          const QString& filterCode);

} // namespace kivo::forest
