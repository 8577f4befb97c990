#pragma once

#include "plan/form/builder/binding.h"

// The widgets of the controls that hold many values.

namespace kivo {

/// A table under its tool bar.
ControlWidgets CreateGrid(TComplexControl& control, FormContext& form, QWidget* parent);
/// A list of alternatives above the table of the chosen one.
ControlWidgets CreateChoice(TComplexControl& control, FormContext& form, QWidget* parent);
/// A list of records above the page of the current one.
ControlWidgets CreateVirtualGrid(TComplexControl& control, FormContext& form, QWidget* parent);
/// The check list that shows and hides pages.
ControlWidgets CreateSelectSection(TComplexControl& control, FormContext& form, QWidget* parent);

} // namespace kivo
