#include "dictionary/convert.h"

#include "framework/core/errors.h"
#include "framework/core/paths.h"
#include "framework/core/text.h"
#include "plan/store/store_destination.h"

namespace kivo {
namespace {

using namespace kivo::conversion;

/// Analyses and converts one extract into the store; false, with the reason told, when nothing was written.
bool convertOne(const QString& file, const QString& store, const QString& coordSys, const CommandOutput& output) {
    TgxConvertManager manager;
    const QString schemas = productPath("XSDSchemes");
    manager.Intialize(schemas, schemas);
    manager.addDestination(std::make_unique<TgxStoreDestination>(&manager));
    TgxXMLProcessDestinationConfig& config = manager.ActiveDestination->Config();
    config.FileName = store;
    if (!coordSys.isEmpty()) {
        config.MapinfoProjClause = coordSys;
        config.IsProjected = true;
    }
    manager.SetFilename(file);
    manager.UpdateInfo(true);
    QString error;
    if (!manager.CheckProcess(error)) {
        output.err(Format("%s: %s", file, error));
        return false;
    }
    if (!manager.Convert()) {
        output.err(Format("%s: конвертация прервана, хранилище не изменено.", file));
        return false;
    }
    output.out(file);
    for (const auto& [name, value] : manager.StringInfo.lines())
        output.out("  " + name + ": " + value);
    return true;
}

} // namespace

int convertExtracts(const QStringList& arguments, const CommandOutput& output) {
    QStringList files;
    QString store, coordSys, database;
    for (int index = 0; index < arguments.size(); ++index) {
        const QString& argument = arguments[index];
        const bool valued = index + 1 < arguments.size();
        if (argument == "--store" && valued)
            store = arguments[++index];
        else if (argument == "--coordsys" && valued)
            coordSys = arguments[++index];
        else if (argument == "--database" && valued)
            database = arguments[++index];
        else
            files << argument;
    }
    if (files.isEmpty() || (store.isEmpty() && database.isEmpty())) {
        output.err("Укажите выписки и папку хранилища: convert ВЫПИСКА... --store ПАПКА [--coordsys ПРОЕКЦИЯ]");
        return 1;
    }
    if (!database.isEmpty()) {
        output.err("Запись выписок в базу данных не поддерживается: укажите папку хранилища (--store).");
        return 1;
    }
    bool all = true;
    for (const QString& file : files) {
        try {
            all = convertOne(file, store, coordSys, output) && all;
        } catch (const std::exception& error) {
            output.err(Format("%s: %s", file, errorText(error)));
            all = false;
        }
    }
    return all ? 0 : 1;
}

} // namespace kivo
