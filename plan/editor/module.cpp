// The Python module vrKivoPlanLib.
#include "framework/core/settings.h"
#include "framework/ui/placement.h"
#include "framework/ui/qt_ui.h"
#include "plan/editor/commands/commands.h"
#include "plan/editor/families.h"
#include "plan/editor/workspace.h"
#include "platform/mapbasic/desktop.h"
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
    registerFamilies();
    setHostWindow(QWidget::find(hostMainWindowId()));
    if (!session)
        session = std::make_unique<Session>();
    return session->workspace;
}

/// With MapInfo as the GIS, the user's map is a window of that layer, not the host's.
Workspace& enterGis() {
    Workspace& workspace = enterHost();
    if (gisType() == TGisType::gtMapInfo)
        runGuarded(session->ui, showMapInfo);
    return workspace;
}

void leaveHost() {
    session.reset();
    gxMapInfo().attach({});
}

void ShowPlanForm() {
    enterGis().showManagerAndEditor();
}

void ShowPlanAbout() {
    enterHost();
    showAbout();
}

ModuleDefinition definition() {
    return {.name = "vrKivoPlanLib",
            .functions = {{"ShowPlanForm", ShowPlanForm}, {"ShowPlanAbout", ShowPlanAbout}},
            .showError = [](const QString& message) { QtUi().Note(message, DialogType::Error); },
            .onHostExit = leaveHost,
            .showBindingError = true};
}

} // namespace
} // namespace kivo

KIVO_MODULE_EXPORT kivo::PythonObject* PyInit_vrKivoPlanLib() {
    return kivo::createModule(kivo::definition());
}

KIVO_MODULE_EXPORT void initvrKivoPlanLib() {
    kivo::runLegacyEntry(kivo::definition(), [] { kivo::enterGis().showEditorAtOnce(); });
}
