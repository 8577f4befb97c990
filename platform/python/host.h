#pragma once

#include "framework/core/settings.h"

#include <QString>

namespace kivo {

/// Whether the interpreter that loaded us belongs to a running QGIS.
bool runsInQgis();

/// The GIS kind that a module entry sets: MapInfo when the environment has KIVO_GIS=mapinfo, QGIS inside QGIS,
/// Dadezu otherwise.
TGisType hostGisType();

/// The window id of the host's main window, which owns all of ours: `QWidget::find(hostMainWindowId())`.
quintptr hostMainWindowId();

} // namespace kivo
