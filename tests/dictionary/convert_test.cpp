#include "dictionary/commands.h"
#include "dictionary/convert.h"
#include "framework/core/files.h"
#include "framework/core/paths.h"
#include "framework/core/text.h"
#include "framework/database/connection.h"
#include "plan/store/database_destination.h"
#include "plan/store/storage.h"
#include "tests/framework/conversion/invented_plan.h"
#include "tests/framework/database/servers.h"
#include "tests/plan/store/converting.h"
#include "tests/support/test.h"

#include <QDir>
#include <QThread>

#include <csignal>
#include <sys/resource.h>
#include <thread>

namespace kivo {
namespace {

using namespace kivo::test;

constexpr auto quarter = "50:21:0100101";

TEST(ConvertCommand, PutsPlansIntoTheStoreAndRefusesOlderExtracts) {
    const test::TempFolder folder;
    const QString plan = folder.write("plan.xml", test::inventedPlan());
    const QString older = folder.write("old.xml", "<KPT><CadastralBlocks/></KPT>");
    const QString store = folder.path("store");
    QStringList out, err;
    const CommandOutput output{[&](const QString& line) { out << line; }, [&](const QString& line) { err << line; }};

    EXPECT_EQ(runDictionaryCommand({"convert", plan, "--store", store}, output), 0);
    EXPECT_TRUE(out.contains("  Кадастровый номер: 50:21:0100101"));
    EXPECT_TRUE(err.isEmpty()) << err.join('\n').toStdString();
    EXPECT_TRUE(QFileInfo::exists(storageLayerFile(store, "50:21:0100101", TgxRosreestrStorageLayer::slUch)));

    EXPECT_EQ(runDictionaryCommand({"convert", older, "--store", store}, output), 1);
    EXPECT_EQ(
        err.last(),
        older +
            ": Не определён тип файла: корневой элемент «KPT», а принимается выписка о кадастровом плане территории (extract_cadastral_plan_territory).");
    EXPECT_EQ(runDictionaryCommand({"convert", plan}, output), 1);
    EXPECT_THAT(err.last(), HasText("--store"));
    // A database is named by a connection string; anything else is refused with the reason.
    EXPECT_EQ(runDictionaryCommand({"convert", plan, "--database", "sqlite"}, output), 1);
    EXPECT_THAT(err.last(), HasText("не относится к провайдеру"));
}

TEST(ConvertCommand, TakesTheStoresSystemAsAWholeClauseOrItsParameters) {
    const test::TempFolder folder;
    const QString plan = folder.write("plan.xml", test::inventedPlan());
    QStringList err;
    const CommandOutput output{[](const QString&) {}, [&](const QString& line) { err << line; }};
    const QString parameters = "8, 1001, 7, 39, 0, 1, 1300000, -4511057.63";
    for (const QString& clause : {"CoordSys Earth Projection " + parameters, parameters}) {
        const QString store = folder.path(clause.left(8));
        ASSERT_EQ(runDictionaryCommand({"convert", plan, "--store", store, "--coordsys", clause}, output), 0)
            << err.join('\n').toStdString();
        const ProcessResult info = runTool(
            "ogrinfo", {"-ro", "-so", "-al", storageLayerFile(store, quarter, TgxRosreestrStorageLayer::slUch)});
        EXPECT_THAT(QString::fromUtf8(info.output), HasText("False easting\",1300000")) << clause.toStdString();
    }
    EXPECT_EQ(runDictionaryCommand({"convert", plan, "--store", folder.path("x"), "--coordsys", "Earth 8, x"}, output),
              1);
    EXPECT_THAT(err.last(), HasText("Не удалось разобрать систему координат: Earth 8, x"));
}

/// What a store's table of parcels holds in a field of one parcel, as GDAL reads it.
QString storedField(const QString& store, const QString& parcel, const QString& field) {
    const ProcessResult info =
        runTool("ogrinfo", {"-ro", "-q", "-al", "-where", Format("\"%s\" = '%s'", QString(storageNumberColumn), parcel),
                            storageLayerFile(store, parcel.section(':', 0, 2), TgxRosreestrStorageLayer::slUch)});
    const QString prefix = Format("  %s (String) = ", field);
    for (const QString& line : QString::fromUtf8(info.output).split('\n'))
        if (line.startsWith(prefix))
            return line.mid(prefix.size());
    ADD_FAILURE() << "no " << field << " of " << parcel << ": " << info.errors.toStdString();
    return {};
}

// A parcel's address of a thousand characters is kept whole by SQLite and PostgreSQL, also in a table that an
// earlier version made with a column of 254; the store's table, whose text field holds 254, keeps what it can and
// the command names the parcel and the field it shortened.
TEST(ConvertCommand, KeepsALongAddressWholeInTheDatabasesAndTellsWhatTheStoreShortened) {
    SKIP_WITHOUT_AGENCY_DATA();
    const TempFolder folder;
    const LongAddress made = longAddress(1000);
    ASSERT_NE(made.address[253], ' '); // the cut is seen
    const QString plan = folder.write("plan.xml", made.plan);
    const QString store = folder.path("store"), sqlite = folder.path("Хранилище.sqlite");
    QStringList out, err;
    const CommandOutput output{[&](const QString& line) { out << line; }, [&](const QString& line) { err << line; }};

    EXPECT_EQ(runDictionaryCommand(
                  {"convert", plan, "--store", store, "--database", sqliteSettings(sqlite).connectionString()}, output),
              1);
    EXPECT_TRUE(out.contains("  Кадастровый номер: 11:19:0801020"));
    EXPECT_EQ(err, QStringList{Format("%s: Участки, %s: текст поля «Адрес» (знаков: 1000) сокращён в хранилище до 254 "
                                      "знаков: столько вмещает поле таблицы MapInfo.",
                                      plan, made.parcel)});
    EXPECT_EQ(storedField(store, made.parcel, "Адрес"), made.address.left(254));
    const QString select = Format("SELECT Адрес FROM UCHASTKI_ROSREESTR WHERE Кадастровый_номер = '%s'", made.parcel);
    EXPECT_EQ(sqliteRows(sqlite, select), QStringList{made.address});

    // On PostgreSQL: a database made anew, and one whose tables an earlier version made with the address's width.
    const PgCluster& cluster = PgCluster::withPasswords();
    const QString real = agencyPath("extracts/extract_cadastral_plan_territory.xml");
    QString earlier;
    for (const bool older : {false, true}) {
        SCOPED_TRACE(older ? "earlier" : "new");
        const QString database = older ? "kivo_long_earlier" : "kivo_long_new";
        const QString connection = cluster.createDatabase(database).connectionString();
        if (older) {
            earlier = connection;
            ASSERT_EQ(runDictionaryCommand({"convert", real, "--database", connection}, output), 0);
            ASSERT_EQ(cluster
                          .psql(database, {"-c", "ALTER TABLE uchastki_rosreestr ALTER COLUMN Адрес TYPE varchar(254), "
                                                 "ALTER COLUMN quarter_number TYPE varchar(40)"})
                          .exitCode,
                      0);
        }
        err.clear();
        EXPECT_EQ(runDictionaryCommand({"convert", plan, "--database", connection}, output), 0)
            << err.join('\n').toStdString();
        EXPECT_EQ(cluster.rows(database, select), QStringList{made.address});
    }
    // A row that the server refuses all the same is named by its parcel, and the quarter stays as it was.
    ASSERT_EQ(cluster
                  .psql("kivo_long_earlier", {"-c", "ALTER TABLE uchastki_rosreestr ADD CONSTRAINT short CHECK "
                                                    "(length(Адрес) < 500) NOT VALID"})
                  .exitCode,
              0);
    err.clear();
    EXPECT_EQ(runDictionaryCommand({"convert", plan, "--database", earlier}, output), 1);
    EXPECT_THAT(err.join('\n'), HasText(Format("%s: Участки, %s: ", plan, made.parcel)));
    EXPECT_EQ(cluster.rows("kivo_long_earlier", select), QStringList{made.address});
}

/// The invented plan with its parcel `times` over: the quarter as it was and as it becomes.
QByteArray parcels(int times) {
    const QByteArray plan = inventedPlan();
    const qsizetype first = plan.indexOf("<land_record>"), end = plan.indexOf("</land_records>");
    return plan.left(first) + plan.mid(first, end - first).repeated(times) + plan.mid(end);
}

/// A store and a database.
struct Converted {
    QString store;
    QString connection;
    Counter count; // the database's own client
    std::map<QString, int> storeRows() const { return storeCounts(store, quarter); }
    std::map<QString, int> databaseRows() const { return databaseCounts(count, quarter); }
};

/// Opens the store as the next conversion into both does, then checks that the quarter is the old or the new one,
/// whole, that GDAL reads every table, and that the database holds what the store does.
void expectWhole(const Converted& target, const std::map<QString, int>& old, const std::map<QString, int>& fresh) {
    finishStoreExchange(target.store,
                        [&](const QString& condition) { return databaseHolds(target.connection, condition); });
    const std::map<QString, int> rows = target.storeRows();
    EXPECT_TRUE(rows == old || rows == fresh) << "the quarter is neither old nor new";
    EXPECT_EQ(target.databaseRows(), rows);
    // GDAL opens a folder of tables as one source, and fails when any of them is broken.
    const QString layers = ExtractFilePath(storageLayerFile(target.store, quarter, TgxRosreestrStorageLayer::slUch));
    for (const QString& tables : {layers, storageQuartersFile(target.store)}) {
        const ProcessResult info = runTool("ogrinfo", {"-ro", "-so", "-q", tables});
        EXPECT_EQ(info.exitCode, 0) << tables.toStdString() << '\n' << info.errors.toStdString();
    }
    EXPECT_TRUE(QDir(target.store).entryList({".*"}, QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot).isEmpty())
        << QDir(target.store).entryList(QDir::AllEntries | QDir::Hidden).join(' ').toStdString();
}

/// Where a run begins: the quarter converted once, into the store and the database of `base`. `work` is made like it
/// again before every run by `restore`.
struct Runs {
    Converted base, work;
    std::function<void()> restore;
};

/// Converts the quarter anew with the program killed at the first, the second, ... of these calls of any of its
/// threads, until it ends; after each, the quarter is old or new and whole in the store, and the same in the database.
void killAtEachCall(const Runs& runs, const QString& calls, const QString& plan, const std::map<QString, int>& old,
                    const std::map<QString, int>& fresh) {
    // The leak checker of a sanitized build refuses to run in a traced program and fails its end; the program's
    // untraced runs are checked for leaks.
    ProcessOptions traced;
    traced.environment["LSAN_OPTIONS"] = qEnvironmentVariable("LSAN_OPTIONS") + ":detect_leaks=0";
    int killed = 0;
    for (int call = 1;; ++call) {
        SCOPED_TRACE(Format("%s: %d", calls, call).toStdString());
        runs.restore();
        const ProcessResult run =
            ExecProcess("/usr/bin/strace",
                        {"-f", "-qq", "-o", "/dev/null", "-e", "trace=" + calls,
                         Format("-einject=%s:signal=SIGKILL:when=%d", calls, call), productPath("vrKivoDictionary"),
                         "convert", plan, "--store", runs.work.store, "--database", runs.work.connection},
                        traced);
        expectWhole(runs.work, old, fresh);
        // Killed (strace ends itself by the program's signal) or done; a run that failed by itself is a fault.
        ASSERT_TRUE(run.exitCode == 0 || run.exitCode == -1) << run.exitCode << '\n' << run.errors.toStdString();
        if (run.exitCode == 0)
            break;
        ++killed;
        ASSERT_LT(call, 400) << run.errors.toStdString();
    }
    EXPECT_GT(killed, 5) << calls.toStdString();
}

TEST(ConvertCommand, ASuddenEndOrAFullDiskLeavesTheQuarterOldOrNewInTheStoreAndTheDatabaseAlike) {
    if (!QFileInfo::exists("/usr/bin/strace"))
        GTEST_SKIP() << "strace is not installed";
    const TempFolder folder;
    const QString one = folder.write("one.xml", parcels(1)), two = folder.write("two.xml", parcels(2));
    const auto sqlite = [&](const QString& part) {
        const QString file = folder.path(part + "/Хранилище.sqlite");
        return Converted{folder.path(part + "/store"), sqliteSettings(file).connectionString(),
                         [file](const QString& sql) { return sqliteRows(file, sql).value(0).toInt(); }};
    };
    const auto copyStore = [&] {
        QDir(folder.path("work")).removeRecursively();
        ASSERT_EQ(runTool("cp", {"-a", folder.path("base"), folder.path("work")}).exitCode, 0);
    };
    const Runs runs{sqlite("base"), sqlite("work"), copyStore};
    const CommandOutput quiet{[](const QString&) {}, [](const QString&) {}};
    ASSERT_TRUE(convertExtract(one, {runs.base.store, runs.base.connection, {}}, quiet));
    const std::map<QString, int> old = runs.base.storeRows();
    ASSERT_EQ(runs.base.databaseRows(), old);
    const Converted done = sqlite("done");
    ASSERT_TRUE(convertExtract(two, {done.store, done.connection, {}}, quiet));
    const std::map<QString, int> fresh = done.storeRows();
    ASSERT_NE(fresh, old);

    for (const QString calls : {"rename,renameat,renameat2", "fsync,fdatasync"})
        killAtEachCall(runs, calls, two, old, fresh);

    // A full disk, stood in for by a file size limit, at several points of the writing: nothing is written.
    rlimit unlimited{};
    getrlimit(RLIMIT_FSIZE, &unlimited);
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    for (const rlim_t size : {1200, 8000, 40000}) {
        runs.restore();
        QStringList err;
        const CommandOutput output{[](const QString&) {}, [&](const QString& line) { err << line; }};
        const rlimit limit{size, unlimited.rlim_max};
        setrlimit(RLIMIT_FSIZE, &limit);
        const bool converted = convertExtract(two, {runs.work.store, runs.work.connection, {}}, output);
        setrlimit(RLIMIT_FSIZE, &unlimited);
        EXPECT_FALSE(converted) << size;
        EXPECT_THAT(err.join('\n'), HasText("хранилище и содержимое базы данных не изменены")) << size;
        expectWhole(runs.work, old, old);
    }
    std::signal(SIGXFSZ, oldHandler);
}

TEST(ConvertCommand, ASuddenEndLeavesTheQuarterOldOrNewInTheStoreAndPostgreSQLAlike) {
    if (!QFileInfo::exists("/usr/bin/strace"))
        GTEST_SKIP() << "strace is not installed";
    const TempFolder folder;
    const QString one = folder.write("one.xml", parcels(1)), two = folder.write("two.xml", parcels(2));
    const PgCluster& cluster = PgCluster::instance();
    const auto server = [&](const QString& part) {
        const QString database = "kivo_store_kill_" + part;
        return Converted{
            folder.path(part), cluster.createDatabase(database).connectionString(),
            [&cluster, database](const QString& sql) { return cluster.rows(database, sql).value(0).toInt(); }};
    };
    const Runs runs{server("base"), server("work"), [&] {
                        QDir(folder.path("work")).removeRecursively();
                        ASSERT_EQ(runTool("cp", {"-a", folder.path("base"), folder.path("work")}).exitCode, 0);
                        ASSERT_EQ(cluster.psql("postgres", {"-c", "DROP DATABASE kivo_store_kill_work"}).exitCode, 0);
                        ASSERT_EQ(cluster
                                      .psql("postgres", {"-c", "CREATE DATABASE kivo_store_kill_work TEMPLATE "
                                                               "kivo_store_kill_base"})
                                      .exitCode,
                                  0);
                    }};
    const CommandOutput quiet{[](const QString&) {}, [](const QString&) {}};
    ASSERT_TRUE(convertExtract(one, {runs.base.store, runs.base.connection, {}}, quiet));
    const std::map<QString, int> old = runs.base.storeRows();
    ASSERT_EQ(runs.base.databaseRows(), old);
    const Converted done = server("done");
    ASSERT_TRUE(convertExtract(two, {done.store, done.connection, {}}, quiet));
    const std::map<QString, int> fresh = done.storeRows();
    // The server takes the commit; the program's renames decide the rest.
    killAtEachCall(runs, "rename,renameat,renameat2", two, old, fresh);
}

// Another writer of the quarter (a second conversion of the same extract, say) that has not yet committed is waited
// for: its rows are then replaced with the rest, not left beside the new ones.
TEST(ConvertCommand, AQuarterBeingWrittenByAnotherIsReplacedOnceItsWriterCommits) {
    const TempFolder folder;
    const QString plan = folder.write("plan.xml", parcels(2));
    const PgCluster& cluster = PgCluster::instance();
    const db::ConnectionSettings settings = cluster.createDatabase("kivo_store_together");
    const CommandOutput quiet{[](const QString&) {}, [](const QString&) {}};
    ASSERT_TRUE(convertExtract(plan, {{}, settings.connectionString(), {}}, quiet));
    const QString count = Format("SELECT count(*) FROM uchastki_rosreestr WHERE quarter_number = '%s'", quarter);
    const QStringList converted = cluster.rows("kivo_store_together", count);

    db::Connection other(settings);
    other.begin();
    other.exec("DELETE FROM uchastki_rosreestr WHERE quarter_number = ?", {quarter});
    other.exec("INSERT INTO uchastki_rosreestr (quarter_number, id) VALUES (?, -1)", {quarter});
    bool done = false;
    std::thread again([&] { done = convertExtract(plan, {{}, settings.connectionString(), {}}, quiet); });
    // The conversion waits for the other writer, whatever it waits on.
    for (int tries = 0;
         tries < 3000 &&
         cluster.rows("kivo_store_together", "SELECT count(*) FROM pg_stat_activity WHERE datname = "
                                             "current_database() AND wait_event_type = 'Lock'") != QStringList{"1"};
         ++tries)
        QThread::msleep(10);
    other.commit();
    again.join();
    EXPECT_TRUE(done);
    EXPECT_EQ(cluster.rows("kivo_store_together", count), converted);
    EXPECT_EQ(cluster.rows("kivo_store_together", "SELECT count(*) FROM uchastki_rosreestr WHERE id = -1"),
              QStringList{"0"});
}

// Two conversions into one database at once take their keys from the same largest one: the one that commits later
// is refused, so that no key names two rows (a point names its object by the key).
TEST(ConvertCommand, OfTwoConversionsThatTookTheSameKeysTheLaterIsRefused) {
    const TempFolder folder;
    const QString plan = folder.write("plan.xml", parcels(2));
    const PgCluster& cluster = PgCluster::instance();
    const db::ConnectionSettings settings = cluster.createDatabase("kivo_store_keys");
    const CommandOutput quiet{[](const QString&) {}, [](const QString&) {}};
    ASSERT_TRUE(convertExtract(plan, {{}, settings.connectionString(), {}}, quiet));
    QStringList keys;
    for (const auto& [name, caption] : storageTables())
        keys << "SELECT id FROM " + name;
    const QString everyKey = "SELECT count(*), count(DISTINCT id) FROM (" + keys.join(" UNION ALL ") + ") keys";
    const QStringList before = cluster.rows("kivo_store_keys", everyKey);

    // The other conversion's quarter, with the key that this one takes first, not yet committed.
    db::Connection other(settings);
    other.begin();
    other.exec(Format("INSERT INTO quartals_rosreestr (quarter_number, id) SELECT '50:21:0100102', max(id) + 1 FROM "
                      "(%s) keys",
                      keys.join(" UNION ALL ")));
    bool done = true;
    QStringList told;
    std::thread again([&] {
        done = convertExtract(plan, {{}, settings.connectionString(), {}},
                              {[](const QString&) {}, [&](const QString& line) { told << line; }});
    });
    for (int tries = 0;
         tries < 3000 &&
         cluster.rows("kivo_store_keys", "SELECT count(*) FROM pg_stat_activity WHERE datname = "
                                         "current_database() AND wait_event_type = 'Lock'") != QStringList{"1"};
         ++tries)
        QThread::msleep(10);
    other.commit();
    again.join();
    EXPECT_FALSE(done);
    EXPECT_THAT(told.join('\n'), HasText("другая конвертация записала в базу данных строки с теми же ключами"));
    const int rows = before.value(0).section('|', 0, 0).toInt() + 1;
    EXPECT_EQ(cluster.rows("kivo_store_keys", everyKey), QStringList{Format("%d|%d", rows, rows)});
    // Converted again, it takes keys past the other's.
    ASSERT_TRUE(convertExtract(plan, {{}, settings.connectionString(), {}}, quiet));
    EXPECT_EQ(cluster.rows("kivo_store_keys", everyKey), QStringList{Format("%d|%d", rows, rows)});
}

} // namespace
} // namespace kivo
