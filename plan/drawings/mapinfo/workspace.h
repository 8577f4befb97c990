#pragma once

#include "framework/core/ui.h"
#include "plan/drawings/mapinfo/map_window.h"

namespace kivo {

/// Puts the user's own maps under a drawing, whose window must be the front one. A ".wor" file gives the layers and
/// settings of its first map; a ".tab" file stands for every table of its folder. A missing file adds nothing.
void MiAddWorkspaceLayers(MiMapWindow& window, const QString& path, Ui& ui);

} // namespace kivo
