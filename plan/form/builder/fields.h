#pragma once

#include "plan/form/builder/binding.h"

// The widgets of the controls that hold a single value.

namespace kivo {

/// A fixed list, or a text with suggestions.
ControlWidgets CreateComboBox(TComplexControl& control, FormContext& form, QWidget* parent);
ControlWidgets CreateCheckText(TComplexControl& control, FormContext& form, QWidget* parent);
ControlWidgets CreateCheckBox(TComplexControl& control, FormContext& form, QWidget* parent);
ControlWidgets CreateMemo(TComplexControl& control, FormContext& form, QWidget* parent);
ControlWidgets CreateDateEdit(TComplexControl& control, FormContext& form, QWidget* parent);
ControlWidgets CreateColorComboBox(TComplexControl& control, FormContext& form, QWidget* parent);
/// A KLADR code, a classifier item, a row of a pick list or an address.
ControlWidgets CreateButtonEdit(TComplexControl& control, FormContext& form, QWidget* parent);
/// A file or a folder.
ControlWidgets CreateOpenDialog(TComplexControl& control, FormContext& form, QWidget* parent);

} // namespace kivo
