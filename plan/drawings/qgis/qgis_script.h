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

/// The rows of text above the map of a sheet printed from the drawing editor.
struct SheetHeader {
    QString title;
    QStringList description;
    QString subtitle;
    int rows = 0; ///< how many of them the map makes room for; the others lie over it
};

/// The header that goes with a drawing's caption.
SheetHeader GetLayoutHeader(const Document& form, const QString& caption);

/// Lines of at most `width` characters, ended after a blank or a punctuation mark where there is one.
QStringList WrapText(QString text, int width);

} // namespace kivo
