// The Python module vrKivoPlanLib.
#include "framework/ui/placement.h"
#include "framework/ui/qt_ui.h"
#include "plan/editor/commands/commands.h"
#include "plan/editor/workspace.h"
#include "platform/python/host.h"
#include "platform/python/module_entry.h"

namespace kivo {
namespace {

/// Made at the first call, when the host has its windows, and freed before the host's Qt goes.
struct Session {
    QtUi ui;
    Workspace workspace{ui};
};
std::unique_ptr<Session> session;

Workspace& enterHost() {
    setHostWindow(QWidget::find(hostMainWindowId()));
    if (!session)
        session = std::make_unique<Session>();
    return session->workspace;
}

void ShowPlanForm() {
    enterHost().showManagerAndEditor();
}

void ShowPlanAbout() {
    enterHost();
    showAbout();
}

ModuleDefinition definition() {
    return {.name = "vrKivoPlanLib",
            .functions = {{"ShowPlanForm", ShowPlanForm}, {"ShowPlanAbout", ShowPlanAbout}},
            .showError = [](const QString& message) { QtUi().Note(message, DialogType::Error); },
            .onHostExit = [] { session.reset(); },
            .showBindingError = true};
}

} // namespace
} // namespace kivo

KIVO_MODULE_EXPORT kivo::PythonObject* PyInit_vrKivoPlanLib() {
    return kivo::createModule(kivo::definition());
}

KIVO_MODULE_EXPORT void initvrKivoPlanLib() {
    kivo::runLegacyEntry(kivo::definition(), [] { kivo::enterHost().showEditorAtOnce(); });
}
