#pragma once

#include "plan/document/families.h"

#include <QString>

#include <optional>

class QMenu;

namespace kivo {

class SectionView;
struct FormContext;
struct ValueDescription;

/// What a family added to a table section's pop-up menu.
enum class TableMenuPart {
    None,  ///< nothing: the section is not the family's, the form adds its own items
    Own,   ///< its items in place of the form's, the totals' switch follows
    Whole, ///< its items alone
};

/// A family's part in the form, in its own folder (plan/forestry/form/). Every member may stay empty.
struct FamilyForm {
    /// Adds the family's items to the pop-up menu of a table section.
    TableMenuPart (*fillTableMenu)(QMenu& menu, SectionView& view, FormContext& form) = nullptr;
    /// A row of the list file of a field or column (`target.source`, which exists), narrowed to `filterCode`; the
    /// present value is chosen at first. Nothing when the user cancels.
    std::optional<QString> (*pickListRow)(FormContext& form, const ValueDescription& target, const QString& value,
                                          const QString& filterCode) = nullptr;
};

/// The families' parts, as they registered them.
FamilyRegistry<const FamilyForm*>& familyForms();

} // namespace kivo
