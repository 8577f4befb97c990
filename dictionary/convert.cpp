#include "dictionary/convert.h"

#include "framework/core/errors.h"
#include "framework/core/paths.h"
#include "framework/core/text.h"
#include "plan/store/database_destination.h"
#include "plan/store/store_destination.h"

namespace kivo {
namespace {

using namespace kivo::conversion;

/// Analyses and converts one extract into the store, or the database that the connection string names; false, with
/// the reason told, when nothing was written.
bool convertOne(const QString& file, const QString& store, const QString& database, const QString& coordSys,
                const CommandOutput& output, const ConversionWatch& watch) {
    TgxConvertManager manager;
    const QString schemas = productPath("XSDSchemes");
    manager.Intialize(schemas, schemas);
    if (database.isEmpty())
        manager.addDestination(std::make_unique<TgxStoreDestination>(&manager));
    else
        manager.addDestination(std::make_unique<TgxDatabaseDestination>(&manager));
    TgxXMLProcessDestinationConfig& config = manager.ActiveDestination->Config();
    config.FileName = database.isEmpty() ? store : database;
    if (!coordSys.isEmpty()) {
        config.MapinfoProjClause = coordSys;
        config.IsProjected = true;
    }
    manager.OnStatusProcedure = watch.status;
    if (watch.info)
        manager.OnUpdateVisualInfo = [&] { watch.info(manager.StringInfo); };
    manager.SetFilename(file);
    manager.UpdateInfo(true);
    if (watch.info)
        watch.info(manager.StringInfo);
    const auto interrupted = [&] {
        output.err(Format("%s: конвертация прервана, %s не изменено.", file,
                          QString(database.isEmpty() ? "хранилище" : "содержимое базы данных")));
        return false;
    };
    if (watch.cancelled && watch.cancelled())
        return interrupted();
    QString error;
    if (!manager.CheckProcess(error)) {
        output.err(Format("%s: %s", file, error));
        return false;
    }
    if (!manager.Convert())
        return interrupted();
    output.out(file);
    for (const auto& [name, value] : manager.StringInfo.lines())
        output.out("  " + name + ": " + value);
    return true;
}

} // namespace

bool convertExtract(const QString& file, const ExtractTarget& target, const CommandOutput& output,
                    const ConversionWatch& watch) {
    bool all = true;
    for (const bool intoDatabase : {false, true}) {
        if ((intoDatabase ? target.database : target.store).isEmpty())
            continue;
        if (watch.cancelled && watch.cancelled())
            return false;
        try {
            all = convertOne(file, intoDatabase ? QString() : target.store, intoDatabase ? target.database : QString(),
                             target.coordSys, output, watch) &&
                  all;
        } catch (const std::exception& error) {
            output.err(Format("%s: %s", file, errorText(error)));
            all = false;
        }
    }
    return all;
}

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
        output.err("Укажите выписки и папку хранилища или базу данных: convert ВЫПИСКА... --store ПАПКА "
                   "[--database СТРОКА_СОЕДИНЕНИЯ] [--coordsys ПРОЕКЦИЯ]");
        return 1;
    }
    bool all = true;
    for (const QString& file : files)
        all = convertExtract(file, {store, database, coordSys}, output) && all;
    return all ? 0 : 1;
}

} // namespace kivo
