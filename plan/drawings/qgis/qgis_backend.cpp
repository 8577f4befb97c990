#include "plan/drawings/qgis/qgis_backend.h"

#include "framework/core/files.h"
#include "plan/drawings/qgis/qgis_script.h"
#include "platform/python/python_bridge.h"

namespace kivo {

bool QgisBackend::clearProject() {
    ExecuteString(qgisImports);
    if (!mayCloseWork("project.hasUnsavedWork()"))
        return false;
    if (!std::exchange(ownsProject_, true))
        ExecuteString("project.closeEditors()");
    ExecuteString("project.clear()");
    hasParcelLayers_ = false;
    return true;
}

DrawingResult QgisBackend::makeWindow(const Drawing& drawing, const QStringList& script) {
    const DrawingResult result = runDrawing(drawing, script);
    ExecuteString("project.markUnchanged()");
    if (!result.fScreenName.isEmpty())
        made_.push_back(drawing.number);
    return result;
}

DrawingResult QgisBackend::draw(const Drawing& drawing) {
    const bool createTables = drawing.createTables || !hasParcelLayers_;
    if (createTables && !clearProject())
        return {};
    const DrawingResult result = makeWindow(drawing, qgisDrawingScript(drawing, createTables));
    hasParcelLayers_ = !result.fScreenName.isEmpty();
    return result;
}

DrawingResult QgisBackend::drawServitude(const Drawing& drawing) {
    removeFile(drawingPicturePath(print, ServitudeScheme::situationName));
    if (!clearProject())
        return {};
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
