#include "plan/drawings/script_backend.h"

#include "framework/core/files.h"
#include "framework/core/text.h"
#include "plan/drawings/qgis/qgis_script.h"
#include "platform/python/python_bridge.h"

namespace kivo {

void QgisBackend::removeOwnLayers() {
    ExecuteString(qgisImports);
    // The editor windows of an earlier print go with its layers; this print's stay open beside each other.
    if (!std::exchange(ownsEditors_, true))
        ExecuteString("project.closeEditors()");
    ExecuteString("project.removeOwnLayers()");
    hasParcelLayers_ = false;
}

bool QgisBackend::hasOwnLayers() {
    ExecuteString(qgisImports);
    return EvaluateString("project.hasOwnLayers()") == "True";
}

DrawingResult QgisBackend::makeWindow(const Drawing& drawing, const QStringList& script) {
    ExecuteString(qgisImports);
    const QString wasDirty = EvaluateString("project.isDirty()");
    const DrawingResult result = runDrawing(drawing, script);
    ExecuteString(Format("project.markUnchanged(%s)", wasDirty == "True" ? "True" : "False"));
    if (!result.fScreenName.isEmpty())
        made_.push_back(drawing.number);
    return result;
}

DrawingResult QgisBackend::draw(const Drawing& drawing) {
    // The layers go with the last drawing window, which the user may close while a print makes the next drawing.
    const bool createTables = drawing.createTables || !hasParcelLayers_ || !hasOwnLayers();
    if (createTables)
        removeOwnLayers();
    const DrawingResult result = makeWindow(drawing, qgisDrawingScript(drawing, createTables));
    hasParcelLayers_ = !result.fScreenName.isEmpty();
    return result;
}

DrawingResult QgisBackend::drawServitude(const Drawing& drawing) {
    removeFile(drawingPicturePath(print, ServitudeScheme::situationName));
    removeOwnLayers();
    return makeWindow(drawing, qgisServitudeScript(drawing, ServitudeScheme::read(print.form, print.formName)));
}

std::vector<DrawingWindow> QgisBackend::windows() {
    std::vector<DrawingWindow> open;
    ExecuteString(qgisImports);
    for (const int number : made_) {
        const QString title = EvaluateString(Format("project.titleOf(globals().get('%s'))", qgisWindowName(number)));
        if (!title.isEmpty())
            open.push_back({number, title});
    }
    return open;
}

bool QgisBackend::saveAgain(const DrawingWindow& window, DrawingSize size) {
    const QString path = drawingPicturePath(print, window.title);
    return runRedrawing(window.title, {qgisSaveStatement(window.id, path, int(size.width), int(size.height))});
}

} // namespace kivo
