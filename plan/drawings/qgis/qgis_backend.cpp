#include "plan/drawings/qgis/qgis_backend.h"

#include "framework/core/files.h"
#include "plan/drawings/qgis/qgis_script.h"
#include "platform/python/python_bridge.h"

namespace kivo {

namespace {

int scaleOfLastScript() {
    return EvaluateString("int(mapScale)").toInt();
}

} // namespace

bool QgisBackend::clearProject() {
    if (declined_)
        return false;
    ExecuteString(qgisImports);
    if (!ownsProject_) {
        const QString question = "В проекте QGIS есть несохранённые изменения. Чтобы построить чертежи, проект "
                                 "будет закрыт, и они пропадут. Продолжить?";
        declined_ = EvaluateString("project.hasUnsavedWork()") == "True" &&
                    print.ui.messageBox(question, DialogType::Confirmation, {Button::Yes, Button::No}, Button::No) !=
                        Button::Yes;
        if (declined_)
            return false;
        ExecuteString("project.closeEditors()");
        ownsProject_ = true;
    }
    ExecuteString("project.clear()");
    hasParcelLayers_ = false;
    return true;
}

bool QgisBackend::run(const QStringList& script) {
    try {
        host.runScript(script);
        return true;
    } catch (const EPythonError& error) {
        const QString message = errorText(error).section("DrawingError: ", 1);
        if (message.isEmpty())
            throw;
        print.ui.Note(message);
        print.fWasError = true;
        return false;
    }
}

DrawingResult QgisBackend::makeWindow(const Drawing& drawing, const QStringList& script) {
    const bool drawn = run(script);
    ExecuteString("project.markUnchanged()");
    if (!drawn || !writeSideFile(print, drawing.caption, {double(drawing.width), double(drawing.height)}))
        return {};
    const int scale = scales_[drawing.number] = scaleOfLastScript();
    return {scale, 1, drawingPicturePath(print, drawing.caption)};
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
    for (const auto& [number, scale] : scales_) {
        const QString title = EvaluateString(Format("project.titleOf(globals().get('%s'))", qgisWindowName(number)));
        if (!title.isEmpty())
            open.push_back({number, title});
    }
    return open;
}

bool QgisBackend::saveAgain(const DrawingWindow& window, DrawingSize size) {
    const QString path = drawingPicturePath(print, window.title);
    if (!run({qgisSaveStatement(window.id, path, static_cast<int>(size.width), static_cast<int>(size.height))}))
        return false;
    // Only the picture is replaced, so the user has to know when the scale printed beside it stops being true.
    if (const int scale = scaleOfLastScript(); scale != scales_.at(window.id))
        print.ui.Note(Format("Масштаб рисунка \"%s\" теперь 1:%d, а не 1:%d. Исправьте его в документе.", window.title,
                             scale, scales_.at(window.id)),
                      DialogType::Warning);
    return true;
}

} // namespace kivo
