// The Python module vrKivoDictionaryLib: the dictionary's window over the host's.
#include "dictionary/windows/dictionary_window.h"
#include "dictionary/windows/login_dialog.h"
#include "framework/core/text.h"
#include "framework/database/packages.h"
#include "framework/database/provider.h"
#include "framework/schema/objects/schema.h"
#include "framework/ui/placement.h"
#include "framework/ui/qt_ui.h"
#include "platform/python/host.h"
#include "platform/python/module_entry.h"

#include <QCoreApplication>
#include <QPointer>
#include <QTimer>

namespace kivo {
namespace {

const char* const BuildVersion = "1.0 (сборка 1)";
constexpr int BuildDateInt = 20261229;

std::unique_ptr<QtUi> ui;
QPointer<dictionary::DictionaryWindow> window;

Ui& enterHost() {
    setHostWindow(QWidget::find(hostMainWindowId()));
    if (!ui) {
        ui = std::make_unique<QtUi>();
        schema::registerDictionary();
        db::registerDatabaseProvider();
        for (const QString& message : db::loadProviderPackages(QCoreApplication::applicationDirPath()))
            ui->Note(message, DialogType::Error);
        dictionary::installLoginDialog();
    }
    return *ui;
}

void leaveHost() {
    delete window;
    ui.reset();
}

void ShowDictionaryForm() {
    enterHost();
    if (window) {
        window->show();
        window->activateWindow();
        return;
    }
    window = new dictionary::DictionaryWindow(hostWindow());
    window->setWindowFlag(Qt::Window);
    window->setAttribute(Qt::WA_DeleteOnClose);
    // Below the host's menu, which stays in reach, and on the screen.
    resizeScaled(*window, 1000, 650);
    placeBesideHost(*window);
    window->show();
    // The login comes once the window is on the screen.
    QTimer::singleShot(0, window, [] {
        if (window)
            window->connectDatabase();
    });
}

void ShowDictionaryAbout() {
    enterHost().Note(Format("Вермарк Киво\n\nВерсия: %s\nДата выпуска: %.2d.%.2d.%d\n\n"
                            "Словарь данных. Таблицы, поля и данные баз SQLite и PostgreSQL.",
                            BuildVersion, BuildDateInt % 100, BuildDateInt / 100 % 100, BuildDateInt / 10000));
}

ModuleDefinition definition() {
    return {.name = "vrKivoDictionaryLib",
            .functions = {{"ShowDictionaryForm", ShowDictionaryForm}, {"ShowDictionaryAbout", ShowDictionaryAbout}},
            .showError = [](const QString& message) { QtUi().Note(message, DialogType::Error); },
            .onHostExit = leaveHost};
}

} // namespace
} // namespace kivo

KIVO_MODULE_EXPORT kivo::PythonObject* PyInit_vrKivoDictionaryLib() {
    return kivo::createModule(kivo::definition());
}

KIVO_MODULE_EXPORT void initvrKivoDictionaryLib() {
    kivo::runLegacyEntry(kivo::definition(), [] { kivo::ShowDictionaryForm(); });
}
