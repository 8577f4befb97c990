#pragma once

#include "framework/ui/cell_editors.h"
#include "plan/document/model/table.h"
#include "plan/form/context.h"

#include <optional>

// How a column of any table, a nested one too, shows and edits its cells.

namespace kivo {

QVariant toEditValue(const Cell& cell);
Cell fromEditValue(const QVariant& value);

/// A stored address as a person would write it.
QString addressText(const Document& document, const ValueDescription& target, const QString& value);
/// What a person reads of a classifier value "code=name": the name; the code where the name is empty.
QString classifierText(const QString& value);
/// A cell in one of Qt's roles. Addresses, long texts and nested tables are stored in forms not meant for the eye.
QVariant cellData(const Document& document, const TGridRecord& column, const Cell& cell, int role);

/// The editor of a column, without the buttons of a picker.
CellEditor columnEditor(FormContext& form, const TGridRecord& column);
bool hasPicker(const TGridRecord& column);
/// The buttons "Выбор из классификатора" and "Очистить поле"; `click` runs guarded and gets the button's position.
std::vector<CellButton> pickerButtons(Ui& ui, const std::function<void(const QModelIndex&, int)>& click,
                                      const QString& pickIcon = "pick");

/// Opens the column's picker on a cell's value; `filterCode` narrows a pick list. Nothing when the user cancels.
std::optional<QString> pickCellValue(FormContext& form, const TGridRecord& column, const QString& value,
                                     const QString& filterCode);

} // namespace kivo
