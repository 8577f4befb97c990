#include "framework/core/files.h"
#include "framework/core/paths.h"
#include "framework/core/text.h"
#include "plan/store/database_destination.h"
#include "plan/store/storage.h"
#include "plan/store/store_destination.h"
#include "platform/map/model/table_file.h"
#include "tests/framework/conversion/invented_plan.h"
#include "tests/framework/database/servers.h"
#include "tests/plan/store/converting.h"
#include "tests/support/test.h"

using namespace kivo;
using namespace kivo::conversion;
using namespace kivo::test;

namespace {

std::unique_ptr<TgxXMLProcessDestination> intoStore(TgxConvertManager* manager) {
    return std::make_unique<TgxStoreDestination>(manager);
}
std::unique_ptr<TgxXMLProcessDestination> intoDatabase(TgxConvertManager* manager) {
    return std::make_unique<TgxDatabaseDestination>(manager);
}

/// Converts the invented plan into the store and into the database, twice into the database, once more with a
/// Cancel, and compares what the database's client counts with the store.
void convertsLikeTheStore(const QString& connection, const Counter& count, const Counter& number) {
    const TempFolder folder;
    const QString plan = folder.write("plan.xml", inventedPlan());
    QString error;
    ASSERT_TRUE(convertInto(intoStore, plan, folder.path("store"), error)) << error.toStdString();
    ASSERT_TRUE(convertInto(intoDatabase, plan, connection, error)) << error.toStdString();
    const std::map<QString, int> store = storeCounts(folder.path("store"), "50:21:0100101");
    EXPECT_EQ(store.at("UCHASTKI_ROSREESTR"), 1);
    EXPECT_GT(store.at("POINTS_ROSREESTR"), 25);
    EXPECT_EQ(databaseCounts(count, "50:21:0100101"), store);

    // Values are the store's, Cyrillic included; every point names a row of its object's table by its key.
    EXPECT_EQ(number("SELECT COUNT(*) FROM UCHASTKI_ROSREESTR WHERE Кадастровый_номер = '50:21:0100101:25' AND "
                     "GEOMETRY_WKT LIKE 'MULTIPOLYGON%'"),
              1);
    EXPECT_EQ(number("SELECT COUNT(DISTINCT ID) FROM POINTS_ROSREESTR"), store.at("POINTS_ROSREESTR"));

    // Converted again, the quarter replaces its rows; a Cancel leaves them as they were.
    ASSERT_TRUE(convertInto(intoDatabase, plan, connection, error)) << error.toStdString();
    EXPECT_EQ(databaseCounts(count, "50:21:0100101"), store);
    const int keys = number("SELECT MAX(ID) FROM POINTS_ROSREESTR");
    EXPECT_FALSE(convertInto(intoDatabase, plan, connection, error, true));
    EXPECT_EQ(databaseCounts(count, "50:21:0100101"), store);
    EXPECT_EQ(number("SELECT MAX(ID) FROM POINTS_ROSREESTR"), keys);
}

/// A first conversion whose transaction is given up leaves no table behind, its creation included; committed, it
/// leaves them all.
void aFirstFileGivenUpLeavesNoTable(const QString& connection, const std::function<int()>& tables) {
    const TempFolder folder;
    const QString plan = folder.write("plan.xml", inventedPlan());
    for (const bool commit : {false, true}) {
        TgxConvertManager manager;
        manager.Intialize(productPath("XSDSchemes"), productPath("XSDSchemes"));
        auto owned = std::make_unique<TgxDatabaseDestination>(&manager);
        TgxDatabaseDestination& destination = *owned;
        destination.holdCommit = true;
        manager.addDestination(std::move(owned));
        manager.ActiveDestination->Config().FileName = connection;
        manager.SetFilename(plan);
        manager.UpdateInfo(true);
        ASSERT_TRUE(manager.Convert());
        const QString held = destination.Held();
        EXPECT_EQ(held.section(' ', 2), "50:21:0100101");
        if (commit)
            destination.commitHeld();
        else
            destination.rollbackHeld();
        EXPECT_EQ(databaseHolds(connection, held), commit);
        EXPECT_EQ(tables(), commit ? int(storageTables().size()) : 0) << commit;
    }
}

TEST(DatabaseDestination, TakesTheCreationOfItsTablesIntoTheTransactionOnBothServers) {
    const TempFolder folder;
    const QString file = folder.path("Хранилище.sqlite");
    aFirstFileGivenUpLeavesNoTable(sqliteSettings(file).connectionString(), [&] {
        return FileExists(file) ? sqliteRows(file, "SELECT COUNT(*) FROM sqlite_master WHERE type = 'table' AND name "
                                                   "LIKE '%ROSREESTR'")
                                      .value(0)
                                      .toInt()
                                : 0;
    });
    const PgCluster& cluster = PgCluster::instance();
    const db::ConnectionSettings settings = cluster.createDatabase("kivo_store_ddl");
    aFirstFileGivenUpLeavesNoTable(settings.connectionString(), [&] {
        return cluster
            .rows("kivo_store_ddl", "SELECT COUNT(*) FROM information_schema.tables WHERE table_name ILIKE "
                                    "'%rosreestr'")
            .value(0)
            .toInt();
    });
}

TEST(DatabaseDestination, PutsTheStoresRowsIntoSQLite) {
    const TempFolder folder;
    const QString file = folder.path("Хранилище.sqlite");
    const auto count = [&](const QString& sql) { return sqliteRows(file, sql).value(0).toInt(); };
    convertsLikeTheStore(sqliteSettings(file).connectionString(), count, count);
}

TEST(DatabaseDestination, PutsTheStoresRowsIntoPostgreSQL) {
    const PgCluster& cluster = PgCluster::instance();
    const db::ConnectionSettings settings = cluster.createDatabase("kivo_store_rows");
    const auto count = [&](const QString& sql) { return cluster.rows("kivo_store_rows", sql).value(0).toInt(); };
    convertsLikeTheStore(settings.connectionString(), count, count);
}

TEST(DatabaseDestination, ABadConnectionIsToldInRussian) {
    const TempFolder folder;
    const QString plan = folder.write("plan.xml", inventedPlan());
    QString error;
    EXPECT_FALSE(convertInto(intoDatabase, plan, "DBMS=SQLite;FileName=x;", error));
    EXPECT_THAT(error, HasText("не относится к провайдеру"));
    EXPECT_FALSE(
        convertInto(intoDatabase, plan, sqliteSettings(folder.path("нет папки/x.sqlite")).connectionString(), error));
    EXPECT_THAT(error, HasText("Не удалось открыть базу данных"));
}

TEST(DatabaseDestination, AVertexOnNoMapIsRefusedAsTheStoreRefusesIt) {
    const TempFolder folder;
    QByteArray text = inventedPlan();
    ASSERT_TRUE(text.contains("<x>200.00</x>"));
    const QString plan = folder.write("plan.xml", text.replace("<x>200.00</x>", "<x>-1e308</x>"));
    const QString database = folder.path("Хранилище.sqlite");
    QString byStore, byDatabase;
    EXPECT_FALSE(convertInto(intoStore, plan, folder.path("store"), byStore));
    EXPECT_FALSE(convertInto(intoDatabase, plan, sqliteSettings(database).connectionString(), byDatabase));
    EXPECT_THAT(byStore, HasText("не может быть больше"));
    EXPECT_EQ(byDatabase, byStore);
}

} // namespace
