#pragma once

#include "framework/core/ui.h"

namespace kivo {

/// A progress window that keeps the user out of all other windows while it is open.
std::unique_ptr<ProgressView> openProgressWindow();

} // namespace kivo
