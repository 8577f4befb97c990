#include "framework/core/errors.h"
#include "framework/core/settings.h"
#include "framework/database/connections.h"
#include "framework/database/generate.h"
#include "framework/database/provider.h"
#include "framework/schema/application/settings.h"
#include "framework/schema/objects/schema.h"
#include "plan/store/storage.h"
#include "tests/framework/database/servers.h"
#include "tests/support/test.h"

using namespace kivo;
using namespace kivo::test;

namespace {

/// Makes a fresh connection the process's default for the test, and gives the default back afterwards.
class DefaultConnection {
public:
    DefaultConnection()
        : previous_(db::gxDefaultConnection()), connection_(db::gxConnectionManager().Add(nullptr, {}, false)) {
        db::gxConnectionManager().SetDefaultConnection(&connection_);
    }
    ~DefaultConnection() {
        connection_.Close();
        db::gxConnectionManager().SetDefaultConnection(previous_);
    }
    db::TgxConnection& operator*() { return connection_; }

private:
    db::TgxConnection* previous_;
    db::TgxConnection& connection_;
};

/// A database whose dictionary holds the setting "XMLSTORAGE_PATH" with that value (none when empty).
QString databaseNaming(const TempFolder& folder, const QString& name, const QString& store) {
    auto dictionary = schema::TjzSchema::createSchema(schema::TjzSchemaWorkMode::wmSystem);
    dictionary->OpenFile(sourcePath("dictionary/examples/Реестр участков.xml"));
    if (!store.isEmpty())
        dictionary->Settings().SetSettingSectionValue({}, "XMLSTORAGE_PATH", store);
    db::ConnectionSettings settings = sqliteSettings(folder.path(name));
    settings.realMode = true;
    db::generateSchema(*dictionary, settings);
    // The example has users: a login names one.
    settings.userName = "ivanov";
    return settings.connectionString();
}

} // namespace

TEST(StoragePath, TheDefaultConnectionsDictionaryComesBetweenTheSettingAndTheChosenFolder) {
    db::registerDatabaseProvider();
    TempFolder folder;
    const QString named = databaseNaming(folder, "named.sqlite", folder.path("из словаря"));
    const QString silent = databaseNaming(folder, "silent.sqlite", {});

    // No dictionary opened: the chosen folder, as before.
    DefaultConnection connection;
    EXPECT_EQ(GetXMLStoragePath(folder.path("выбранная")), folder.path("выбранная") + "/");
    EXPECT_EQ(GetXMLStoragePath(" "), "");

    ASSERT_TRUE((*connection).Open(named, false));
    EXPECT_EQ(GetXMLStoragePath(folder.path("выбранная")), folder.path("из словаря") + "/");
    EXPECT_EQ(GetXMLStoragePath({}), folder.path("из словаря") + "/");
    gxSettings().SetValues({}, "XMLSTORAGE_PATH", folder.path("процесса"));
    EXPECT_EQ(GetXMLStoragePath(folder.path("выбранная")), folder.path("процесса") + "/");
    gxSettings().SetValues({}, "XMLSTORAGE_PATH", {});

    // A dictionary that names no store leaves the choice to the user.
    (*connection).Close();
    ASSERT_TRUE((*connection).Open(silent, false));
    EXPECT_EQ(GetXMLStoragePath(folder.path("выбранная")), folder.path("выбранная") + "/");

    // Closed by the user: the dictionary has nothing more to say, the chosen folder holds.
    (*connection).Close();
    EXPECT_EQ(GetXMLStoragePath(folder.path("выбранная")), folder.path("выбранная") + "/");

    // A database that did not open cannot say where its store is: that is told, not replaced by another folder.
    EXPECT_THROW((*connection).Open(sqliteSettings(folder.path("empty.sqlite")).connectionString(), false),
                 EgxException);
    const QString error = errorOf([&] { GetXMLStoragePath(folder.path("выбранная")); });
    EXPECT_TRUE(error.startsWith("Путь к хранилищу XML не определён: словарь соединения по умолчанию не открылся.\n\n"))
        << error.toStdString();
    EXPECT_THAT(error, HasText("rTables")); // the server's reason
    gxSettings().SetValues({}, "XMLSTORAGE_PATH", folder.path("процесса"));
    EXPECT_EQ(GetXMLStoragePath({}), folder.path("процесса") + "/");
    gxSettings().SetValues({}, "XMLSTORAGE_PATH", {});
    // Opened again, it answers again.
    ASSERT_TRUE((*connection).Open(named, false));
    EXPECT_EQ(GetXMLStoragePath({}), folder.path("из словаря") + "/");

    // A window with a connection of its own asks that one's dictionary in the default connection's place.
    db::TgxConnectionManager own;
    db::TgxConnection& mine = own.Add(nullptr, {}, false);
    EXPECT_EQ(GetXMLStoragePath(folder.path("выбранная"), &mine), folder.path("выбранная") + "/");
    ASSERT_TRUE(mine.Open(silent, false));
    EXPECT_EQ(GetXMLStoragePath(folder.path("выбранная"), &mine), folder.path("выбранная") + "/");
    EXPECT_EQ(GetXMLStoragePath(folder.path("выбранная")), folder.path("из словаря") + "/");
    mine.Close();
}
