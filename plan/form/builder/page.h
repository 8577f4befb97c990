#pragma once

#include "plan/form/context.h"

#include <vector>

namespace kivo {

class TGroupControl;

/// The sections of a page or of a record page, one below the other, with their captions in one column.
QWidget* FillPage(const std::vector<TGroupControl*>& groups, FormContext& form, QWidget* parent);

} // namespace kivo
