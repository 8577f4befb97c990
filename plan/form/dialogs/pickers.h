#pragma once

#include "framework/core/xml.h"
#include "plan/document/lists/value_list.h"
#include "plan/form/context.h"

#include <optional>

// The dialogs behind the buttons of fields and cells. Each gives the new value, or nothing when the user cancels.

namespace kivo {

struct ValueDescription;

/// An item of a classifier as "code=text"; the item of the present value is chosen at first.
std::optional<QString> GetFromKlass(FormContext& form, const ValueList& list, const QString& value,
                                    const QString& caption, bool expand);

/// A row of the pick list of a field or column, narrowed to `filterCode`, which its family shows; without a list file,
/// the value edited as a nested table.
std::optional<QString> GetFromPickList(FormContext& form, const ValueDescription& target, const QString& value,
                                       const QString& filterCode);

/// The nested table that a cell holds, with the "Column" children of `definition` as its columns.
std::optional<QString> editNestedTable(FormContext& form, XmlNode definition, const QString& value,
                                       const QString& caption);

/// A text of several lines, "$$" standing for a line break; it is remembered for `xsdPath` unless that is empty.
std::optional<QString> GetLongText(FormContext& form, const QString& text, const QString& caption,
                                   const QString& xsdPath);

/// The access entries of a contour of a map-plan; nothing, and no dialog, in a form that has none.
std::optional<QString> BedContourClick(FormContext& form, const QString& value);

} // namespace kivo
