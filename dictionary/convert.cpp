#include "dictionary/convert.h"

#include "framework/core/errors.h"
#include "framework/core/paths.h"
#include "framework/core/text.h"
#include "framework/geometry/coordsys/coord_sys.h"
#include "plan/store/database_destination.h"
#include "plan/store/storage.h"
#include "plan/store/store_destination.h"

namespace kivo {
namespace {

using namespace kivo::conversion;

/// The store's system as a destination keeps it: the projection's parameters of a MapInfo clause, given whole
/// ("CoordSys Earth Projection 8, 1001, ...") or as the parameters alone; empty for a non-earth one, whose tables
/// then cover the data. Raises for a text that is no clause.
QString projectionParameters(const QString& clause) {
    const std::optional<CoordSys> coordSys = CoordSys::parse(clause);
    if (!coordSys)
        throw EgxCommonException(Format("Не удалось разобрать систему координат: %s", clause));
    const QString prefix = "CoordSys Earth Projection ";
    const QString text = coordSys->text();
    return coordSys->isEarth() && text.startsWith(prefix) ? text.mid(prefix.size()) : QString();
}

/// What was left as it was when a conversion did not end.
QString untouched(const ExtractTarget& target) {
    if (!target.store.isEmpty() && !target.database.isEmpty())
        return "хранилище и содержимое базы данных не изменены";
    return target.store.isEmpty() ? "содержимое базы данных не изменено" : "хранилище не изменено";
}

/// Analyses and converts one extract into the store, or the database that the connection string names, with the
/// destination's commit held when `hold`; the manager once it has converted, else null, with the reason told.
std::unique_ptr<TgxConvertManager> convertOne(const QString& file, const QString& store, const QString& database,
                                              const ExtractTarget& target, bool hold, const CommandOutput& output,
                                              const ConversionWatch& watch) {
    auto manager = std::make_unique<TgxConvertManager>();
    const QString schemas = productPath("XSDSchemes");
    manager->Intialize(schemas, schemas);
    if (database.isEmpty()) {
        auto destination = std::make_unique<TgxStoreDestination>(manager.get());
        destination->holdExchange = hold;
        manager->addDestination(std::move(destination));
    } else {
        auto destination = std::make_unique<TgxDatabaseDestination>(manager.get());
        destination->holdCommit = hold;
        manager->addDestination(std::move(destination));
    }
    TgxXMLProcessDestinationConfig& config = manager->ActiveDestination->Config();
    config.FileName = database.isEmpty() ? store : database;
    if (const QString projection =
            target.coordSys.trimmed().isEmpty() ? QString() : projectionParameters(target.coordSys);
        !projection.isEmpty()) {
        config.MapinfoProjClause = projection;
        config.IsProjected = true;
    }
    manager->OnStatusProcedure = watch.status;
    if (watch.info)
        manager->OnUpdateVisualInfo = [&watch, &manager = *manager] { watch.info(manager.StringInfo); };
    manager->SetFilename(file);
    manager->UpdateInfo(true);
    if (watch.info)
        watch.info(manager->StringInfo);
    const auto interrupted = [&] {
        output.err(Format("%s: конвертация прервана, %s.", file, untouched(target)));
        return nullptr;
    };
    if (watch.cancelled && watch.cancelled())
        return interrupted();
    QString error;
    if (!manager->CheckProcess(error)) {
        output.err(Format("%s: %s", file, error));
        return nullptr;
    }
    if (!manager->Convert())
        return interrupted();
    return manager;
}

/// The file's information lines, and what its destination wrote otherwise than the file gave it.
ConversionOutcome tellConverted(const QString& file, const TgxConvertManager& manager, const CommandOutput& output) {
    output.out(file);
    for (const auto& [name, value] : manager.StringInfo.lines())
        output.out("  " + name + ": " + value);
    if (!manager.LastWarning.DestinationWarning || !manager.ActiveDestination)
        return ConversionOutcome::converted;
    for (const QString& line : manager.ActiveDestination->Warnings())
        output.err(Format("%s: %s", file, line));
    return ConversionOutcome::shortened;
}

/// Both conversions, each written aside and held; false, and told, when either failed or was stopped.
bool convertBothAside(const QString& file, const ExtractTarget& target, const CommandOutput& output,
                      const ConversionWatch& watch, std::unique_ptr<TgxConvertManager>& intoStore,
                      std::unique_ptr<TgxConvertManager>& intoDatabase) {
    try {
        // A conversion that ended after its database's commit is finished first; without the database's answer the
        // store is left waiting for it, and nothing more is written.
        if (finishStoreExchange(target.store, [&](const QString& condition) {
                return databaseHolds(target.database, condition);
            }) == ExchangeOutcome::waiting) {
            output.err(Format("%s: хранилище %s ждёт ответа базы данных о прежней конвертации, а база данных не "
                              "открывается; %s.",
                              file, target.store, untouched(target)));
            return false;
        }
        intoStore = convertOne(file, target.store, {}, target, true, output, watch);
        if (!intoStore)
            return false;
        if (watch.cancelled && watch.cancelled()) {
            output.err(Format("%s: конвертация прервана, %s.", file, untouched(target)));
            return false;
        }
        intoDatabase = convertOne(file, {}, target.database, target, true, output, watch);
    } catch (const std::exception& error) {
        output.err(Format("%s: %s\n\n%s.", file, errorText(error), untouched(target)));
        return false;
    }
    return intoDatabase != nullptr;
}

/// Puts the store's exchange in place to wait for the database, then commits the database; false, and told, when
/// the database did not take the file or may not have.
bool commitDatabase(FileExchange& exchange, TgxDatabaseDestination& database, const QString& file,
                    const ExtractTarget& target, const CommandOutput& output) {
    try {
        exchange.setCondition(database.Held());
        exchange.write();
    } catch (const std::exception& error) {
        exchange.abandon();
        output.err(Format("%s: %s\n\n%s.", file, errorText(error), untouched(target)));
        return false;
    }
    const QString condition = database.Held();
    try {
        database.commitHeld();
    } catch (const std::exception& error) {
        // A commit that failed on its way back may have been taken all the same: the database tells.
        const std::optional<bool> taken = databaseHolds(target.database, condition);
        if (!taken) {
            output.err(Format("%s: %s\n\nНеизвестно, записан ли файл в базу данных: хранилище %s ждёт её ответа, "
                              "и следующая конвертация в хранилище и эту базу данных завершит или отменит его запись.",
                              file, errorText(error), target.store));
            return false;
        }
        if (!*taken) {
            exchange.abandon();
            output.err(Format("%s: %s\n\n%s.", file, errorText(error), untouched(target)));
            return false;
        }
    }
    return true;
}

/// Into the store and the database, whole or not at all: both are written aside, the store's exchange is put in
/// place to wait for the database, and the database's commit decides it. A sudden end before the commit leaves both
/// as they were; one after it is finished at the store's next opening with this database.
ConversionOutcome convertIntoBoth(const QString& file, const ExtractTarget& target, const CommandOutput& output,
                                  const ConversionWatch& watch) {
    std::unique_ptr<TgxConvertManager> intoStore, intoDatabase;
    if (!convertBothAside(file, target, output, watch, intoStore, intoDatabase))
        return ConversionOutcome::failed;
    auto& store = static_cast<TgxStoreDestination&>(*intoStore->ActiveDestination);
    auto& database = static_cast<TgxDatabaseDestination&>(*intoDatabase->ActiveDestination);
    std::optional<FileExchange> exchange = store.takeHeld();
    if (!exchange) { // a file without a quarter's rows gave neither anything
        database.rollbackHeld();
        return tellConverted(file, *intoStore, output);
    }
    if (!commitDatabase(*exchange, database, file, target, output))
        return ConversionOutcome::failed;
    try {
        runExchange(*exchange, target.store, store.CommittedQuarter());
    } catch (const std::exception& error) {
        output.err(Format("%s: записано в базу данных. %s", file, errorText(error)));
        return ConversionOutcome::failed;
    }
    return tellConverted(file, *intoStore, output);
}

} // namespace

ConversionOutcome convertExtractTold(const QString& file, const ExtractTarget& target, const CommandOutput& output,
                                     const ConversionWatch& watch) {
    if (watch.cancelled && watch.cancelled())
        return ConversionOutcome::failed;
    if (!target.store.isEmpty() && !target.database.isEmpty())
        return convertIntoBoth(file, target, output, watch);
    try {
        std::unique_ptr<TgxConvertManager> manager =
            convertOne(file, target.store, target.database, target, false, output, watch);
        return manager ? tellConverted(file, *manager, output) : ConversionOutcome::failed;
    } catch (const std::exception& error) {
        output.err(Format("%s: %s", file, errorText(error)));
        return ConversionOutcome::failed;
    }
}

bool convertExtract(const QString& file, const ExtractTarget& target, const CommandOutput& output,
                    const ConversionWatch& watch) {
    return convertExtractTold(file, target, output, watch) != ConversionOutcome::failed;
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
    // A file written with a text cut to its table's width is converted, but not as it stood: the exit code says so.
    bool all = true;
    for (const QString& file : files)
        all = convertExtractTold(file, {store, database, coordSys}, output) == ConversionOutcome::converted && all;
    return all ? 0 : 1;
}

} // namespace kivo
