#include "framework/core/errors.h"
#include "framework/core/files.h"
#include "framework/core/ini_file.h"
#include "framework/database/connections.h"
#include "framework/database/generate.h"
#include "framework/database/provider.h"
#include "framework/schema/connect/database_list.h"
#include "framework/schema/objects/schema.h"
#include "tests/framework/database/servers.h"
#include "tests/support/test.h"

namespace kivo::test {
namespace {

using schema::TDBCustomInformations;
using schema::TDBInfo;
using schema::TvrDBInformations;

TEST(DatabaseList, DefaultEntryAndChangesFollowTheNamesInAnyCase) {
    TDBCustomInformations list;
    EXPECT_EQ(list.DefaultDB(), nullptr);
    EXPECT_EQ(list.ItemIndex(), -1);
    QString untouched = "jzProvider=kivoSQL;DBMS=SQLite;FileName=a.db;";
    list.UpdateConnectionString(untouched);
    EXPECT_EQ(untouched, "jzProvider=kivoSQL;DBMS=SQLite;FileName=a.db;");

    list.Add(listEntry(list, "Реестр", "jzProvider=kivoSQL;DBMS=SQLite;FileName=a.db;"));
    list.Add(listEntry(list, "Архив", "jzProvider=kivoSQL;DBMS=SQLite;FileName=b.db;"));
    list.SetModify(false);
    ASSERT_NE(list.DefaultDB(), nullptr);
    EXPECT_EQ(list.DefaultDBName(), "Реестр");
    EXPECT_FALSE(list.Modify());
    list.SetDefaultDBName("архив");
    EXPECT_EQ(list.ItemIndex(), 1);
    list.SetDefaultDB(list.DefaultDB());
    EXPECT_TRUE(list.Modify());
    EXPECT_EQ(list.DefaultDBName(), "Архив");
}

TEST(DatabaseList, TheFileKeepsNoPasswordInTheClearAndIsNeverReplacedByAnUnreadList) {
    PrivateHome home;
    TempFolder folder;
    const QString file = folder.path("databaseinfo.xml");
    {
        TDBCustomInformations list;
        list.SetFileName(file);
        list.Load();
        EXPECT_TRUE(list.Modify()); // a missing file: the next save makes it
        list.Add(listEntry(list, "Сервер", "jzProvider=kivoSQL;DBMS=PostgreSQL;DataBase=d;Password=\"se;cret\";"));
        list.SetUserName("ivanov");
        list.SetUserPass("p;a\"ss");
        list.Save();
    }
    const QString written = QString::fromUtf8(readFile(file));
    EXPECT_FALSE(written.contains("se;cret"));
    EXPECT_FALSE(written.contains("p;a"));
    EXPECT_FALSE(written.contains("UserPass=")) << written.toStdString();
    {
        // A list that was never read saves what the file held as well.
        TDBCustomInformations fresh;
        fresh.SetFileName(file);
        fresh.Add(listEntry(fresh, "Новая", "jzProvider=kivoSQL;DBMS=SQLite;FileName=n.db;"));
        fresh.Save();
    }
    TDBCustomInformations read;
    read.SetFileName(file);
    read.Load();
    ASSERT_EQ(read.Count(), 2);
    EXPECT_EQ(read.ItemsByName("сервер")->ConnectionString(),
              "jzProvider=kivoSQL;DBMS=PostgreSQL;DataBase=d;Password=\"se;cret\"");
    EXPECT_EQ(read.UserPass(), "p;a\"ss");
    EXPECT_EQ(read.UserName(), "ivanov");

    // An older file's clear password is read and written protected.
    writeFile(file,
              "<DatabasesParametrs><DataBases ItemName=\"A\" LastUser=\"u\" UserPass=\"old\" WindowsAuth=\"false\">"
              "<Items><Item Name=\"A\" ConnectionString=\"jzProvider=kivoSQL;DBMS=SQLite;FileName=a.db;\"/></Items>"
              "</DataBases></DatabasesParametrs>");
    TDBCustomInformations older;
    older.SetFileName(file);
    older.Load();
    EXPECT_EQ(older.UserPass(), "old");
    older.Save();
    EXPECT_FALSE(QString::fromUtf8(readFile(file)).contains("UserPass=\"old\""));

    // A damaged file is told and leaves the list usable.
    writeFile(file, "<DatabasesParametrs><DataBases");
    TDBCustomInformations damaged;
    damaged.SetFileName(file);
    EXPECT_THROW(damaged.Load(), EgxException);
    EXPECT_EQ(damaged.State(), schema::TDBState::stNormal);
}

TEST(DatabaseList, TheIniFormKeepsTheDefaultProviderAndTheWorkspaces) {
    TempFolder folder;
    IniFile ini(folder.path("list.ini"));
    ini.WriteString("Connections", "Старая", "Data Source=orcl");
    ini.WriteString("Connections", "Файл", "jzProvider=jzXMLProvider;FileName=a.xml");
    TvrDBInformations list;
    list.SetStorageType(schema::TgxDbInformationStorageType::itIniFile);
    list.SetLocalIniFile(&ini);
    list.Load();
    ASSERT_EQ(list.Count(), 2);
    EXPECT_EQ(list.GetDBInfo(0).ConnectionString(), "Data Source=orcl;jzProvider=jzADOOracleProvider");
    EXPECT_EQ(list.DefaultDBName(), "Старая");
    list.Workspaces() = QStringList{"По умолчанию", "Восстановить прошлый сеанс", "/home/lesnik/Проекты/участок.wsp"};
    EXPECT_EQ(list.AddWorkspace("/home/lesnik/Проекты/участок.wsp"), 0);
    list.Workspaces().move(0, 2);
    list.SaveIniFile(ini);
    EXPECT_EQ(ini.ReadString("Connections", "Старая"), "Data Source=orcl");
    EXPECT_EQ(ini.ReadString("Connections", "Файл"), "jzProvider=jzXMLProvider;FileName=a.xml");
    EXPECT_EQ(ini.names("Workspaces"), QStringList{"2"});
}

TEST(DatabaseList, DatabaseErrorsGetTheUsersText) {
    const std::vector<std::pair<QString, QString>> cases{
        {"ORA-02292: integrity constraint violated", "Найдены дочерние записи в других таблицах."},
        {"Ошибка SQL: update or delete on table \"owners\" violates foreign key constraint \"fk_1\"",
         "Найдены дочерние записи в других таблицах."},
        {"Ошибка SQL: FOREIGN KEY constraint failed", "Найдены дочерние записи в других таблицах."},
        {"Ошибка SQL: NOT NULL constraint failed: OWNERS.NAME", "Обязательное поле не может быть пустым."},
        {"Ошибка SQL: permission denied for table owners", "Недостаточно привелегий."},
        {"FATAL: password authentication failed for user \"x\"", "Не верно введены имя или пароль."},
        {"FATAL: role \"nobody\" does not exist", "Не верно введены имя или пароль."},
        {"ошибка: ORA-20001: Участок уже продан ORA-06512: at line 3", "Участок уже продан"},
        {"ORA-20001: Нельзя удалить", "Нельзя удалить"},
        {"ORA-01017: ORA-02292:", "Найдены дочерние записи в других таблицах."},
        {"something else", "something else"},
    };
    for (const auto& [message, text] : cases)
        EXPECT_EQ(schema::CheckDatabaseError(message), text) << message.toStdString();
}

TEST(DatabaseList, TheDefaultEntryOpensWithTheLoginsCredentials) {
    db::registerDatabaseProvider();
    TempFolder folder;
    auto example = schema::TjzSchema::createSchema(schema::TjzSchemaWorkMode::wmSystem);
    example->OpenFile(sourcePath("dictionary/examples/Реестр участков.xml"));
    db::ConnectionSettings settings = PgCluster::instance().createDatabase("database_list");
    settings.realMode = true;
    db::generateSchema(*example, settings);
    settings.userName.clear();

    TDBCustomInformations list;
    list.SetFileName(folder.path("databaseinfo.xml"));
    list.Add(listEntry(list, "Кластер", settings.connectionString()));
    list.SetUserName("kivo");
    list.SetUserPass("любой;пароль");
    QString connection = settings.connectionString();
    list.UpdateConnectionString(connection);
    EXPECT_EQ(db::ConnectionSettings::parse(connection).userName, "kivo");
    EXPECT_EQ(db::ConnectionSettings::parse(connection).password, "любой;пароль");
    list.SetWindowsAuth(true);
    QString integrated = settings.connectionString();
    list.UpdateConnectionString(integrated);
    EXPECT_TRUE(db::ConnectionSettings::parse(integrated).osAuthent);
    EXPECT_TRUE(db::ConnectionSettings::parse(integrated).userName.isEmpty());
    list.SetWindowsAuth(false);

    auto opened = schema::TjzSchema::createSchema(schema::TjzSchemaWorkMode::wmApplication);
    list.SetConnectionSchema(opened.get());
    QString error;
    EXPECT_TRUE(list.ConnectToDefaultDB(error)) << error.toStdString();
    list.SetUserName("nobody");
    auto refused = schema::TjzSchema::createSchema(schema::TjzSchemaWorkMode::wmApplication);
    list.SetConnectionSchema(refused.get());
    EXPECT_FALSE(list.ConnectToDefaultDB(error));
    EXPECT_EQ(error, "Не верно введены имя или пароль.");
}

TEST(DatabaseList, ALoginPromptOpensTheListsDefaultDatabaseAndSavesTheList) {
    db::registerDatabaseProvider();
    PrivateHome home;
    TempFolder folder;
    auto example = schema::TjzSchema::createSchema(schema::TjzSchemaWorkMode::wmSystem);
    example->OpenFile(sourcePath("dictionary/examples/Реестр участков.xml"));
    db::ConnectionSettings settings = sqliteSettings(folder.path("login.sqlite"));
    settings.realMode = true;
    db::generateSchema(*example, settings);

    db::TgxConnectionManager manager;
    TDBCustomInformations& list = manager.DBInformations();
    list.Add(listEntry(list, "Учебная", settings.connectionString()));
    list.SetUserName("ivanov");
    db::TgxConnection& connection = *manager.DefaultConnection();
    EXPECT_TRUE(connection.Open(nullptr, {}, true));
    EXPECT_EQ(connection.State(), db::TgxConnectionState::jzsOpen);
    EXPECT_NE(connection.Schema()->TableByBaseName("PARCELS"), nullptr);
    EXPECT_TRUE(FileExists(schema::databaseListFile()));
    EXPECT_EQ(db::ConnectionSettings::parse(list.ActiveConnectionString()).userName, "ivanov");

    db::ConnectionSettings refused = PgCluster::instance().createDatabase("database_list_login");
    list.Add(listEntry(list, "Чужая", refused.connectionString()));
    list.SetDefaultDBName("Чужая");
    // The login's user name goes into the entry's string.
    list.SetUserName("nobody");
    db::TgxConnection& other = manager.Add(nullptr, {}, false);
    try {
        other.Open(nullptr, {}, true);
        ADD_FAILURE();
    } catch (const EgxException& error) {
        EXPECT_EQ(error.message(), "Не верно введены имя или пароль.");
    }
    EXPECT_EQ(other.State(), db::TgxConnectionState::jzsClosed);
}

} // namespace
} // namespace kivo::test
