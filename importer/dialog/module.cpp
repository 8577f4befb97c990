// The Python module vrKivoImportLib.
#include "framework/core/text.h"
#include "framework/ui/placement.h"
#include "framework/ui/qt_ui.h"
#include "importer/dialog/host_conversion.h"
#include "importer/dialog/import_dialog.h"
#include "platform/python/host.h"
#include "platform/python/module_entry.h"

#include <QPointer>

namespace kivo {
namespace {

const char* const BuildVersion = "1.6 (сборка 92)";
constexpr int BuildDateInt = 20231009;

// Made at the first call, when the host has its windows, and freed before the host's Qt goes.
std::unique_ptr<QtUi> ui;
QPointer<TfrmImport> frmImport;

Ui& enterHost() {
    setHostWindow(QWidget::find(hostMainWindowId()));
    if (!ui)
        ui = std::make_unique<QtUi>();
    return *ui;
}

void leaveHost() {
    delete frmImport;
    ui.reset();
}

void makeDialog(const ImportSettings& settings) {
    Ui& hostUi = enterHost();
    delete frmImport;
    frmImport = new TfrmImport(settings, hostUi, convertInHost, hostWindow());
}

void ShowImportForm() {
    if (frmImport && frmImport->isVisible()) { // called again from within the dialog's event loop
        frmImport->activateWindow();
        return;
    }
    makeDialog(ImportSettings::load());
    frmImport->exec();
    if (frmImport)
        frmImport->settings().save();
}

void ShowImportAbout() {
    enterHost().Note(Format("Вермарк Киво\n\nВерсия: %s\nДата выпуска: %.2d.%.2d.%d\n\n"
                            "Импорт XML. Импорт КПТ, КВЗУ и других документов Росреестра.",
                            BuildVersion, BuildDateInt % 100, BuildDateInt / 100 % 100, BuildDateInt / 10000));
}

ModuleDefinition definition() {
    return {.name = "vrKivoImportLib",
            .functions = {{"ShowImportForm", ShowImportForm}, {"ShowImportAbout", ShowImportAbout}},
            .showError = [](const QString& message) { QtUi().Note(message, DialogType::Error); },
            .onHostExit = leaveHost};
}

} // namespace
} // namespace kivo

KIVO_MODULE_EXPORT kivo::PythonObject* PyInit_vrKivoImportLib() {
    return kivo::createModule(kivo::definition());
}

KIVO_MODULE_EXPORT void initvrKivoImportLib() {
    kivo::runLegacyEntry(kivo::definition(), [] {
        kivo::makeDialog({.chkObj = true, .chkBounds = true});
        kivo::frmImport->show();
    });
}
