#pragma once

#include "plan/drawings/drawing.h"
#include "plan/drawings/servitude/scheme.h"

/// The Python text of a QGIS drawing: the document's data and calls into the package gxQgis.drawing. A script leaves
/// its editor window in the variable that qgisWindowName() gives, and the scale in "mapScale".
namespace kivo {

/// What every script begins with.
constexpr auto qgisImports = "from gxQgis.drawing import definitions, layers, project, styles";

QString qgisWindowName(int drawingNumber);

/// With `createTables` the script expects an empty project; without, the layers of an earlier drawing.
QStringList qgisDrawingScript(const Drawing& drawing, bool createTables);
/// Expects an empty project.
QStringList qgisServitudeScript(const Drawing& drawing, const ServitudeScheme& scheme);

/// The statement that saves an editor window's picture.
QString qgisSaveStatement(int drawingNumber, const QString& path, int width, int height);

} // namespace kivo
