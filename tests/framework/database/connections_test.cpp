#include "framework/core/errors.h"
#include "framework/core/files.h"
#include "framework/core/text.h"
#include "framework/database/connections.h"
#include "framework/database/generate.h"
#include "framework/database/provider.h"
#include "framework/database/sql_data_manager.h"
#include "framework/schema/objects/schema.h"
#include "framework/schema/objects/tables.h"
#include "framework/schema/objects/users.h"
#include "tests/framework/database/servers.h"
#include "tests/support/test.h"

#include <pwd.h>
#include <unistd.h>

namespace kivo::test {
namespace {

using namespace kivo::db;

TEST(Queries, DescriptionsParametersAndListsFindWhatTheyHold) {
    TjzCustomQueryInfo fresh(nullptr, TjzQueryType::qtSQL);
    EXPECT_EQ(fresh.CursorType(), TjzCursorType::ctStatic);
    EXPECT_EQ(fresh.LockType(), TjzLockType::ltOptimistic);
    EXPECT_EQ(fresh.CursorLocation(), TjzCursorLocation::clUseClient);
    EXPECT_EQ(fresh.CacheSize(), 1);
    EXPECT_FALSE(fresh.AutoOpen());
    EXPECT_TRUE(fresh.SQLText().isEmpty());

    TjzCustomQueryInfo upper(nullptr, TjzQueryType::qtSQL);
    upper.SetSQLText("SELECT 1");
    TjzCustomQueryInfo lower(nullptr, TjzQueryType::qtSQL);
    lower.SetSQLText("select 1");
    EXPECT_FALSE(upper.IsEqual(lower));
    schema::registerDictionary();
    auto table = schema::TjzObject::create<schema::TjzTable>(nullptr);
    TjzCustomQueryInfo first(nullptr, TjzQueryType::qtInfo);
    TjzCustomQueryInfo second(nullptr, TjzQueryType::qtInfo);
    first.SetMainSchemaObject(table.get());
    second.SetMainSchemaObject(table.get());
    second.SetSQLText("whatever");
    EXPECT_TRUE(first.IsEqual(second));
    EXPECT_FALSE(first.IsEqual(upper));

    TjzQueryParametrs parameters;
    parameters.AddParametr("ID", QMetaType::Int, 1);
    parameters.AddParametr("id", QMetaType::QString, "2");
    ASSERT_EQ(parameters.Count(), 1);
    EXPECT_EQ(parameters.GetItem(0).DataType(), QMetaType::Int);
    EXPECT_EQ(V2S(parameters.GetParametr("Id")->Value()), "2");

    parameters.AddParametr("name", QMetaType::QString, "О'Брайен");
    const auto [text, values] =
        bindNamed("SELECT ':id', x::text FROM t WHERE a = :ID AND b = :name AND c = :id", parameters);
    EXPECT_EQ(text, "SELECT ':id', x::text FROM t WHERE a = ? AND b = ? AND c = ?");
    EXPECT_EQ(values, QVariantList({"2", "О'Брайен", "2"}));
    EXPECT_THROW(bindNamed("SELECT :missing", parameters), EgxException);

    TgxQuerylinks links;
    TjzQueryLink outside;
    links.Unlink(outside);
    EXPECT_EQ(links.Count(), 0);
}

/// The database messages of a connection, as the status panel would see them.
struct Heard : TgxMessageHandler {
    void ProcessMessage(TgxMessage& message) override {
        if (const auto* database = dynamic_cast<const TgxDatabaseMessage*>(&message);
            database && database->State() <= TgxConnectionState::jzsOpen) {
            states << database->State();
            if (!database->ErrorString.isEmpty())
                errors << database->ErrorString;
        }
    }
    QList<TgxConnectionState> states;
    QStringList errors;
};

TEST(Connections, AConnectionOpensADatabaseDictionaryAndServesItsQueries) {
    registerDatabaseProvider();
    TempFolder folder;
    for (ConnectionSettings settings :
         {sqliteSettings(folder.path("connection.sqlite")), PgCluster::instance().createDatabase("connections")}) {
        SCOPED_TRACE(settings.dbms == Dbms::SQLite ? "SQLite" : "PostgreSQL");
        auto example = schema::TjzSchema::createSchema(schema::TjzSchemaWorkMode::wmSystem);
        example->OpenFile(sourcePath("dictionary/examples/Реестр участков.xml"));
        settings.realMode = true;
        generateSchema(*example, settings);
        // SQLite takes no login without a name while the dictionary has users: the engineer keeps the registry.
        if (settings.dbms == Dbms::SQLite)
            settings.userName = "ivanov";
        {
            Connection writer(settings);
            writer.exec("INSERT INTO OWNERS (ID, NAME) VALUES (1, ?), (2, ?)", {"О'Брайен; \\ \"кавычки\"", "Петров"});
        }

        TgxConnectionManager manager;
        ASSERT_EQ(manager.ConnectionCount(), 1);
        TgxConnection& connection = *manager.DefaultConnection();
        EXPECT_EQ(connection.Schema()->WorkMode(), schema::TjzSchemaWorkMode::wmSystem);
        EXPECT_FALSE(connection.Active());
        EXPECT_EQ(manager.DefaultDataManager(), nullptr);
        EXPECT_EQ(connection.GetNewID("OWNERS"), -1);

        Heard heard;
        EXPECT_TRUE(connection.Open(settings.connectionString(), false));
        EXPECT_EQ(connection.State(), TgxConnectionState::jzsOpen);
        EXPECT_TRUE(heard.states.contains(TgxConnectionState::jzsLoading));
        EXPECT_EQ(heard.states.value(heard.states.size() - 1), TgxConnectionState::jzsOpen);
        ASSERT_NE(connection.DataManager(), nullptr);

        TjzCustomQuery* owners = connection.OpenQuery(*connection.Schema()->TableByBaseName("OWNERS"));
        ASSERT_NE(owners, nullptr);
        ASSERT_TRUE(owners->GetActive());
        DataSet& rows = *owners->Dataset();
        ASSERT_EQ(rows.rowCount(), 2);
        const int name = rows.fieldIndex("NAME");
        EXPECT_EQ(rows.value(0, name).toString(), "О'Брайен; \\ \"кавычки\"");
        EXPECT_EQ(rows.field(name).caption, "Наименование");
        owners->SetGUID("{OWNERS}");
        std::unique_ptr<TjzQueryLink> link = connection.GetQueryLink("{owners}", true);
        ASSERT_NE(link, nullptr);
        EXPECT_EQ(link->GetDataSet()->rowCount(), 2);
        link->SetFilterText("петр");
        link->SetFiltered(true);
        EXPECT_EQ(link->GetDataSet()->rowCount(), 1);
        EXPECT_EQ(link->DataSource()->rowCount(), 1);
        EXPECT_EQ(owners->QueryLinks().Count(), 1);
        EXPECT_EQ(connection.GetQueryLink(owners->Info(), false), nullptr);

        // Values of a user are bound, never put into the text.
        TjzCustomQuery* found =
            connection.OpenQuery("SELECT ID FROM OWNERS WHERE NAME = ?", {"О'Брайен; \\ \"кавычки\""}, {}, true);
        ASSERT_EQ(found->Dataset()->rowCount(), 1);
        EXPECT_EQ(found->Dataset()->value(0, 0).toInt(), 1);
        EXPECT_EQ(V2S(connection.GetSQLResult("SELECT NAME FROM OWNERS WHERE ID = ?", {2}, "NAME", true)), "Петров");
        EXPECT_EQ(connection.GetSQLListResult("SELECT NAME FROM OWNERS ORDER BY ID", ";", false, "NAME", true),
                  "О'Брайен; \\ \"кавычки\";Петров");
        EXPECT_EQ(connection.GetNewID("OWNERS"), 3);
        EXPECT_THROW(connection.GetSQLResult("SELECT nothing FROM nowhere", "x", true), EgxException);
        EXPECT_TRUE(connection.GetSQLResult("SELECT nothing FROM nowhere", "x", false).isNull());
        // Blobs travel as bound values, every byte kept.
        connection.ExecuteSQL(QString("CREATE TABLE DOCS (ID integer PRIMARY KEY, BODY %1)")
                                  .arg(settings.dbms == Dbms::SQLite ? "blob" : "bytea"));
        connection.ExecuteSQL("INSERT INTO DOCS (ID) VALUES (1)");
        const QByteArray bytes("\x00\xff'\\;\n\x01", 7);
        connection.DataManager()->WriteRecordBlob("DOCS", "BODY", "ID = 1", bytes, {}, {});
        QByteArray back;
        connection.DataManager()->ReadRecordBlob("DOCS", "BODY", "ID = 1", back, {}, {});
        EXPECT_EQ(back, bytes);
        EXPECT_THROW(connection.DataManager()->WriteRecordBlob("DOCS", "BODY", "ID = 2", bytes, {}, {}), EgxException);
        // A table is found under its name as the server keeps it: only Latin letters fold.
        connection.ExecuteSQL("CREATE TABLE Участки (ID integer)");
        EXPECT_TRUE(connection.DataManager()->TableExist({}, "Участки"));
        EXPECT_TRUE(connection.DataManager()->TableExist({}, "docs"));
        EXPECT_FALSE(connection.DataManager()->TableExist({}, "участки"));
        connection.CloseQuery(found);
        EXPECT_EQ(connection.Queries().Count(), 1);
        link.reset();
        EXPECT_EQ(owners->QueryLinks().Count(), 0);
        connection.Close();
        EXPECT_EQ(connection.Queries().Count(), 0);
        EXPECT_EQ(connection.State(), TgxConnectionState::jzsClosed);
    }
}

TEST(Connections, AColumnTheUserMayNotReadIsNotFetched) {
    registerDatabaseProvider();
    TempFolder folder;
    auto example = schema::TjzSchema::createSchema(schema::TjzSchemaWorkMode::wmSystem);
    example->OpenFile(sourcePath("dictionary/examples/Реестр участков.xml"));
    // The viewer sidorov may read the owners' names only, and every column of the parcels.
    for (ConnectionSettings settings :
         {sqliteSettings(folder.path("rights.sqlite")), PgCluster::instance().createDatabase("connections_rights")}) {
        SCOPED_TRACE(settings.dbms == Dbms::SQLite ? "SQLite" : "PostgreSQL");
        settings.realMode = true;
        generateSchema(*example, settings);
        Connection(settings).exec("INSERT INTO OWNERS (ID, NAME, INN) VALUES (1, 'Иванов', '7701234567')");
        for (const auto& [login, owners] :
             std::vector<std::pair<QString, QStringList>>{{"sidorov", {"NAME"}}, {"ivanov", {"ID", "NAME", "INN"}}}) {
            SCOPED_TRACE(login.toStdString());
            ConnectionSettings as = settings;
            as.userName = login;
            as.osAuthent = false;
            TgxConnectionManager manager;
            TgxConnection& connection = *manager.DefaultConnection();
            // The login dialog puts the user into the connection string.
            ASSERT_TRUE(connection.Open(as.connectionString() + "User_Name=" + login + ';', false));
            const auto columns = [&](const QString& table) {
                TjzCustomQuery* query = connection.OpenQuery(*connection.Schema()->TableByBaseName(table));
                QStringList names;
                for (int c = 0; query && c < query->Dataset()->fieldCount(); ++c)
                    names << query->Dataset()->field(c).name.toUpper();
                return names;
            };
            EXPECT_EQ(columns("OWNERS"), owners);
            EXPECT_TRUE(columns("PARCELS").contains("CADNUM"));
            DataSet& rows = *connection.Queries().GetItem(0).Dataset();
            EXPECT_EQ(rows.value(0, rows.fieldIndex("NAME")).toString(), "Иванов");
            EXPECT_EQ(rows.fieldIndex("INN") >= 0, login == "ivanov");
        }
    }
}

TEST(Connections, ATableTheUserMayReadNothingOfIsRefusedWithTheReason) {
    registerDatabaseProvider();
    TempFolder folder;
    QString text = fromAnsi(readFile(sourcePath("dictionary/examples/Реестр участков.xml")));
    text.remove(QRegularExpression("<TjzRight [^>]*ID=\"8\"[^>]*/>"));
    auto example = schema::TjzSchema::createSchema(schema::TjzSchemaWorkMode::wmSystem);
    example->OpenFile(folder.write("без собственников.xml", toAnsi(text)));
    ConnectionSettings settings = sqliteSettings(folder.path("nothing.sqlite"));
    generateSchema(*example, settings);
    TgxConnectionManager manager;
    TgxConnection& connection = *manager.DefaultConnection();
    ASSERT_TRUE(connection.Open(settings.connectionString() + "User_Name=sidorov;", false));
    try {
        connection.OpenQuery(*connection.Schema()->TableByBaseName("OWNERS"));
        ADD_FAILURE() << "the rows were read";
    } catch (const EgxException& error) {
        EXPECT_EQ(error.message(), "У пользователя нет права читать таблицу «Собственники».");
    }
    EXPECT_NE(connection.OpenQuery(*connection.Schema()->TableByBaseName("PARCELS")), nullptr);
}

TEST(Connections, AStringOfNoProviderOrAFailedOpenIsToldAndTheConnectionStaysClosed) {
    registerDatabaseProvider();
    TgxConnectionManager manager;
    try {
        manager.Add(nullptr, "jzProvider=Nobody;Password=secret7;", false);
        ADD_FAILURE();
    } catch (const EgxException& error) {
        EXPECT_TRUE(error.message().startsWith("Не найден провайдер для строки соединения")) << error.what();
        EXPECT_FALSE(error.message().contains("secret7"));
    }
    EXPECT_EQ(manager.ConnectionCount(), 1);
    TgxConnection& connection = manager.Add(nullptr, {}, false);
    manager.SetDefaultConnection(&connection);
    EXPECT_EQ(manager.DefaultConnection(), &connection);
    TgxConnectionManager other;
    manager.SetDefaultConnection(other.DefaultConnection());
    EXPECT_EQ(manager.DefaultConnection(), nullptr);

    Heard heard;
    TempFolder folder;
    EXPECT_THROW(connection.Open(sqliteSettings(folder.path("empty.sqlite")).connectionString(), false), EgxException);
    EXPECT_EQ(connection.State(), TgxConnectionState::jzsClosed);
    ASSERT_FALSE(heard.errors.isEmpty());
    EXPECT_TRUE(heard.errors.back().contains("rTables")) << heard.errors.back().toStdString();
    EXPECT_TRUE(manager.InitPoviders(folder.path()).isEmpty());
}

TEST(Connections, ALockedUserCannotLogInOnEitherDatabase) {
    registerDatabaseProvider();
    TempFolder folder;
    // The example with its viewer locked, under a name of this test's own: the server's roles are shared by the
    // databases of the other tests.
    QString text = fromAnsi(readFile(sourcePath("dictionary/examples/Реестр участков.xml")));
    text.replace(QRegularExpression(R"(BaseName="sidorov"([^>]*)Locked="0")"),
                 R"(BaseName="sidorov_locked"\1Locked="1")");
    auto example = schema::TjzSchema::createSchema(schema::TjzSchemaWorkMode::wmSystem);
    example->OpenFile(folder.write("заблокирован.xml", toAnsi(text)));
    ConnectionSettings sqlite = sqliteSettings(folder.path("locked.sqlite"));
    generateSchema(*example, sqlite);
    // A name the dictionary does not describe is no login either, nor is none: SQLite itself checks none. The
    // system's account is the user of its name.
    const passwd* account = getpwuid(geteuid());
    ASSERT_TRUE(account && account->pw_name);
    const QString system = QString::fromLocal8Bit(account->pw_name);
    const std::map<QString, QString> refusals{
        {"sidorov_locked", "Пользователь «sidorov_locked» заблокирован: вход в базу данных запрещён."},
        {"nobody", "Пользователь «nobody» не описан в словаре: вход в базу данных запрещён."},
        {"", "Не указан пользователь: в словаре базы данных описаны пользователи, войдите под именем одного из них."},
        {"OSAuthent=1", Format("Пользователь «%s» не описан в словаре: вход в базу данных запрещён.", system)}};
    for (const auto& [login, opens] : std::vector<std::pair<QString, bool>>{
             {"sidorov_locked", false}, {"nobody", false}, {"", false}, {"OSAuthent=1", false}, {"ivanov", true}}) {
        TgxConnectionManager manager;
        // The login dialog puts the user, or the system's account, into the connection string.
        const QString as = sqlite.connectionString() +
                           (login.startsWith("OSAuthent") || login.isEmpty() ? login : "User_Name=" + login) + ';';
        TgxConnection& connection = *manager.DefaultConnection();
        if (opens) {
            EXPECT_TRUE(connection.Open(as, false));
            continue;
        }
        try {
            connection.Open(as, false);
            ADD_FAILURE() << "a locked user logged in";
        } catch (const EgxException& error) {
            EXPECT_EQ(error.message(), refusals.at(login));
        }
        EXPECT_EQ(connection.State(), TgxConnectionState::jzsClosed);
    }

    // Where the dictionary has a user of the system's name, the system's account logs in as him, with his rights;
    // a dictionary without users is opened without a name.
    QString named = text;
    named.replace(R"(BaseName="ivanov")", Format(R"(BaseName="%s")", system));
    QString nobody = text;
    nobody.remove(QRegularExpression(R"(<TjzUser [^>]*/>|<TjzUsersRolesLink [^>]*/>)"));
    for (const auto& [file, connection] :
         std::vector<std::pair<QString, QString>>{{named, "OSAuthent=1;"}, {nobody, QString()}}) {
        auto dictionary = schema::TjzSchema::createSchema(schema::TjzSchemaWorkMode::wmSystem);
        dictionary->OpenFile(folder.write("системный.xml", toAnsi(file)));
        ASSERT_TRUE(dictionary->LoadErrors().empty());
        ConnectionSettings made = sqliteSettings(folder.path(Format("system%d.sqlite", connection.size())));
        generateSchema(*dictionary, made);
        TgxConnectionManager manager;
        TgxConnection& opened = *manager.DefaultConnection();
        ASSERT_TRUE(opened.Open(made.connectionString() + connection, false));
        const schema::TjzUser* current = opened.Schema()->CurrentUser();
        EXPECT_EQ(current ? current->GetBaseName() : QString(), connection.isEmpty() ? QString() : system);
    }

    const PgCluster& pg = PgCluster::instance();
    ConnectionSettings server = pg.createDatabase("connections_locked");
    generateSchema(*example, server);
    EXPECT_EQ(pg.rows("connections_locked", "SELECT rolname, rolcanlogin FROM pg_roles WHERE rolname IN "
                                            "('ivanov', 'sidorov_locked') ORDER BY 1"),
              QStringList({"ivanov|t", "sidorov_locked|f"}));
    server.userName = "sidorov_locked";
    server.osAuthent = false;
    EXPECT_THROW(Connection refused(server), EgxException);
}

} // namespace
} // namespace kivo::test
