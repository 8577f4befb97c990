#include "plan/drawings/script_backend.h"

#include "platform/python/python_bridge.h"

namespace kivo {

namespace {

int scaleOfLastScript() {
    return EvaluateString("int(mapScale)").toInt();
}

} // namespace

bool ScriptBackend::run(const QStringList& script) {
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

DrawingResult ScriptBackend::runDrawing(const Drawing& drawing, const QStringList& script) {
    if (!run(script) || !writeSideFile(print, drawing.caption, {double(drawing.width), double(drawing.height)}))
        return {};
    const int scale = scales_[drawing.caption] = scaleOfLastScript();
    return {scale, 1, drawingPicturePath(print, drawing.caption)};
}

bool ScriptBackend::runRedrawing(const QString& title, const QStringList& script) {
    if (!run(script))
        return false;
    if (const auto printed = scales_.find(title); printed != scales_.end())
        warnOfNewScale(title, scaleOfLastScript(), printed->second);
    return true;
}

} // namespace kivo
