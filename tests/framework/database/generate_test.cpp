#include "framework/core/errors.h"
#include "framework/core/files.h"
#include "framework/core/quoting.h"
#include "framework/database/generate.h"
#include "framework/database/metadata.h"
#include "framework/database/provider.h"
#include "framework/schema/application/klasses.h"
#include "framework/schema/files/xml_provider.h"
#include "framework/schema/objects/fields.h"
#include "framework/schema/objects/indices.h"
#include "framework/schema/objects/relations.h"
#include "framework/schema/objects/rights.h"
#include "framework/schema/objects/schema.h"
#include "framework/schema/objects/tables.h"
#include "framework/schema/objects/users.h"
#include "tests/framework/database/servers.h"
#include "tests/support/test.h"

namespace kivo::test {
namespace {

using db::Dbms;

std::shared_ptr<schema::TjzSchema> exampleSchema() {
    schema::registerDictionary();
    auto opened = schema::TjzSchema::createSchema(schema::TjzSchemaWorkMode::wmSystem);
    opened->OpenFile(sourcePath("dictionary/examples/Реестр участков.xml"));
    return opened;
}

/// What both databases must show of the example: its tables, their columns in order, keys and references.
struct Shown {
    QStringList tables;
    QStringList parcelColumns;
    QStringList primaryKey;
    QStringList references;
};

Shown shownBySqlite(const QString& file) {
    return {sqliteRows(file, "SELECT lower(name) FROM sqlite_master WHERE type = 'table' ORDER BY 1"),
            sqliteRows(file, "SELECT lower(name) FROM pragma_table_info('PARCELS') ORDER BY cid"),
            sqliteRows(file, "SELECT lower(name) FROM pragma_table_info('PARCELS') WHERE pk > 0 ORDER BY pk"),
            sqliteRows(file, "SELECT lower(\"from\") || '>' || lower(\"table\") || '.' || lower(\"to\") "
                             "FROM pragma_foreign_key_list('PARCELS') ORDER BY 1")};
}

Shown shownByPsql(const QString& database) {
    const PgCluster& pg = PgCluster::instance();
    return {pg.rows(database, "SELECT table_name FROM information_schema.tables WHERE table_schema = 'public' "
                              "ORDER BY 1"),
            pg.rows(database, "SELECT column_name FROM information_schema.columns WHERE table_name = 'parcels' "
                              "ORDER BY ordinal_position"),
            pg.rows(database, "SELECT a.attname FROM pg_index i JOIN pg_attribute a ON a.attrelid = i.indrelid "
                              "AND a.attnum = ANY(i.indkey) WHERE i.indrelid = 'parcels'::regclass AND i.indisprimary"),
            pg.rows(database, "SELECT a.attname || '>' || c.confrelid::regclass || '.' || b.attname "
                              "FROM pg_constraint c JOIN pg_attribute a ON a.attrelid = c.conrelid AND a.attnum = "
                              "c.conkey[1] JOIN pg_attribute b ON b.attrelid = c.confrelid AND b.attnum = c.confkey[1] "
                              "WHERE c.contype = 'f' AND c.conrelid = 'parcels'::regclass ORDER BY 1")};
}

void expectExample(const Shown& shown) {
    for (const char* table : {"owners", "parcels", "rtables", "rfields", "rindexes", "rrelations", "rusers", "rrights"})
        EXPECT_TRUE(shown.tables.contains(table)) << table << " in " << shown.tables.join(",").toStdString();
    EXPECT_EQ(shown.parcelColumns.value(0), "id");
    EXPECT_TRUE(shown.parcelColumns.contains("cadnum")) << shown.parcelColumns.join(",").toStdString();
    EXPECT_EQ(shown.primaryKey, QStringList({"id"}));
    EXPECT_EQ(shown.references, QStringList({"owner_id>owners.id"}));
}

TEST(Generate, TheExampleBecomesRealTablesInSqliteAndPostgresql) {
    TempFolder folder;
    const auto schema = exampleSchema();
    const QString file = folder.path("реестр.sqlite");
    EXPECT_TRUE(db::generateSchema(*schema, sqliteSettings(file)).applied);
    expectExample(shownBySqlite(file));

    EXPECT_TRUE(db::generateSchema(*schema, PgCluster::instance().createDatabase("generate_example")).applied);
    expectExample(shownByPsql("generate_example"));
}

/// The independent reader's verdict on two schema files: empty when they hold the same elements and attributes.
QString difference(const QString& a, const QString& b, const QStringList& ignored) {
    QStringList arguments{sourcePath("tests/dictionary/same_schema.py"), a, b};
    for (const QString& one : ignored)
        arguments << "--ignore" << one;
    const ProcessResult result = runTool("python3", arguments);
    return result.exitCode == 0 ? QString() : QString::fromUtf8(result.output + result.errors);
}

TEST(Generate, TheMetadataTablesGiveTheDictionaryBack) {
    TempFolder folder;
    const auto schema = exampleSchema();
    const QString example = sourcePath("dictionary/examples/Реестр участков.xml");
    const QString file = folder.path("реестр.sqlite");
    db::generateSchema(*schema, sqliteSettings(file));
    EXPECT_EQ(
        sqliteRows(file, "SELECT Name || ':' || BaseName || ':' || Table_ID FROM rFields WHERE BaseName = 'CADNUM'"),
        QStringList({"CADNUM:CADNUM:1"}));
    const auto check = [&](const db::ConnectionSettings& settings, const QString& name) {
        const auto loaded = db::openSchema(settings.connectionString());
        const QString saved = folder.path(name);
        loaded->SaveAs(schema::GenXmlConnectionStr(saved), false);
        EXPECT_EQ(difference(example, saved, {}), "");
    };
    check(sqliteSettings(file), "из SQLite.xml");
    const db::ConnectionSettings pg = PgCluster::instance().createDatabase("generate_load");
    db::generateSchema(*schema, pg);
    check(pg, "из PostgreSQL.xml");
}

TEST(Generate, OnlySqlBuildsAScriptThatTheOutsideToolsRunToTheSameDatabase) {
    TempFolder folder;
    const auto schema = exampleSchema();
    db::ConnectionSettings onlySql = sqliteSettings(folder.path("untouched.sqlite"));
    onlySql.realMode = false;
    const db::GenerateOutcome sqliteScript = db::generateSchema(*schema, onlySql);
    EXPECT_FALSE(sqliteScript.applied);
    EXPECT_FALSE(FileExists(folder.path("untouched.sqlite")));

    const QString file = folder.path("by sqlite3.sqlite");
    const QString scriptFile = folder.write("script.sql", sqliteScript.script.text().toUtf8());
    ASSERT_EQ(runTool("sqlite3", {"-bail", file, ".read '" + scriptFile + "'"}).exitCode, 0);
    expectExample(shownBySqlite(file));

    const PgCluster& pg = PgCluster::instance();
    db::ConnectionSettings pgOnlySql = pg.createDatabase("generate_script");
    pgOnlySql.realMode = false;
    const QString pgScript = folder.write("pg.sql", db::generateSchema(*schema, pgOnlySql).script.text().toUtf8());
    EXPECT_TRUE(pg.rows("generate_script", "SELECT table_name FROM information_schema.tables "
                                           "WHERE table_schema = 'public'")
                    .isEmpty());
    const ProcessResult ran = pg.psql("generate_script", {"-1", "-f", pgScript});
    ASSERT_EQ(ran.exitCode, 0) << ran.errors.toStdString();
    expectExample(shownByPsql("generate_script"));
}

TEST(Generate, AFailingStatementLeavesTheDatabaseAsItWasAndTellsTheServersText) {
    TempFolder folder;
    const auto schema = exampleSchema();
    const auto planted = [&](Dbms dbms) {
        db::Script script = db::schemaScript(*schema, dbms);
        script.statements << "INSERT INTO PARCELS (ID) VALUES (NULL)";
        return script;
    };
    const QString file = folder.path("failed.sqlite");
    {
        db::Connection connection(sqliteSettings(file));
        try {
            db::runScript(connection, planted(Dbms::SQLite));
            ADD_FAILURE() << "the planted statement ran";
        } catch (const EgxException& error) {
            EXPECT_TRUE(error.message().startsWith("Ошибка SQL: NOT NULL constraint failed")) << error.what();
        }
    }
    EXPECT_EQ(sqliteRows(file, "SELECT count(*) FROM sqlite_master"), QStringList({"0"}));

    const PgCluster& pg = PgCluster::instance();
    db::Connection connection(pg.createDatabase("generate_failed"));
    EXPECT_THROW(db::runScript(connection, planted(Dbms::PostgreSQL)), EgxException);
    EXPECT_EQ(
        pg.rows("generate_failed", "SELECT count(*) FROM information_schema.tables WHERE table_schema = 'public'"),
        QStringList({"0"}));
}

TEST(Generate, NamesAreCheckedAndReservedWordsMapped) {
    EXPECT_EQ(db::physicalName("Unique"), "Unique_");
    EXPECT_EQ(db::physicalName("precision"), "precision_");
    EXPECT_EQ(db::physicalName("ПЛОЩАДЬ_2"), "ПЛОЩАДЬ_2");
    for (const QString bad : {"", "1st", "a b", "x;DROP TABLE t", "a\"b", "a-b"})
        EXPECT_THROW(db::physicalName(bad), EgxException) << bad.toStdString();
    EXPECT_EQ(sqlString("it's; \\ \"x\""), "'it''s; \\ \"x\"'");
}

TEST(Connection, AServerThatWentAwaySaysWhatFailedAndKeepsTheStatementToTheTrace) {
    const PgCluster& cluster = PgCluster::instance();
    db::Connection connection(cluster.createDatabase("kivo_gone"));
    connection.exec("CREATE TABLE PARCELS (ID integer, NAME text)");
    const auto endBackend = [&] {
        cluster.psql("kivo_gone", {"-c", "SELECT pg_terminate_backend(pid) FROM pg_stat_activity WHERE datname = "
                                         "'kivo_gone' AND pid <> pg_backend_pid()"});
    };
    connection.begin();
    connection.exec("INSERT INTO PARCELS (ID, NAME) VALUES (?, ?)", {1, "Первый"});
    endBackend();
    const QString statement = errorOf([&] {
        connection.exec("INSERT INTO PARCELS (ID, NAME) VALUES (?, ?)", {2, "секретные данные строки"});
    });
    EXPECT_THAT(statement, HasText("(запись в таблицу PARCELS)"));
    EXPECT_FALSE(statement.contains("секретные") || statement.contains("VALUES") || statement.contains("()"))
        << statement.toStdString();
    const QString commit = errorOf([&] { connection.commit(); });
    EXPECT_THAT(commit, HasText("Не удалось завершить транзакцию: "));
    EXPECT_FALSE(commit.contains("()") || commit.contains('\t')) << commit.toStdString();
}

TEST(Connection, ConnectionStringsReadBackWholeAndRefuseOtherProviders) {
    db::ConnectionSettings settings;
    settings.dbms = Dbms::PostgreSQL;
    settings.host = "/run/a b";
    settings.port = 5433;
    settings.database = "реестр";
    settings.userName = "kivo";
    settings.password = "p;a\"ss word";
    settings.realMode = true;
    const db::ConnectionSettings back = db::ConnectionSettings::parse(settings.connectionString());
    EXPECT_EQ(back.host, settings.host);
    EXPECT_EQ(back.port, 5433);
    EXPECT_EQ(back.database, settings.database);
    EXPECT_EQ(back.password, settings.password);
    EXPECT_TRUE(back.realMode);
    EXPECT_FALSE(db::ConnectionSettings::parse("jzProvider=kivoSQL;DBMS=SQLite;FileName=a.db;").realMode);
    EXPECT_THROW(db::ConnectionSettings::parse("jzProvider=XML;FileName=a.xml;"), EgxException);
    EXPECT_THROW(db::ConnectionSettings::parse("jzProvider=kivoSQL;DBMS=Oracle;"), EgxException);
    EXPECT_THROW(db::ConnectionSettings::parse("jzProvider=kivoSQL;DBMS=PostgreSQL;Port=x;DataBase=d;"), EgxException);
    try {
        db::Connection refused(db::ConnectionSettings::parse(
            "jzProvider=kivoSQL;DBMS=PostgreSQL;Host=/nonexistent;DataBase=d;Password=secret1;"));
        ADD_FAILURE();
    } catch (const EgxException& error) {
        EXPECT_TRUE(error.message().startsWith("Не удалось открыть базу данных \"d\"")) << error.what();
        EXPECT_FALSE(error.message().contains("secret1"));
    }
}

/// Reads one query's rows from either database.
QStringList rowsOf(const db::ConnectionSettings& settings, const QString& sql) {
    return settings.dbms == Dbms::SQLite ? sqliteRows(settings.fileName, sql)
                                         : PgCluster::instance().rows(settings.database, sql);
}

TEST(SaveThroughProvider, AnOpenedDictionaryWritesOnlyItsChangesAndTheirTablesColumnsAndKeys) {
    TempFolder folder;
    for (db::ConnectionSettings settings :
         {sqliteSettings(folder.path("changes.sqlite")), PgCluster::instance().createDatabase("save_changes")}) {
        SCOPED_TRACE(settings.dbms == Dbms::SQLite ? "SQLite" : "PostgreSQL");
        settings.realMode = true;
        db::generateSchema(*exampleSchema(), settings);
        const auto opened = db::openSchema(settings.connectionString());
        schema::TjzTable& parcels = *opened->TableByBaseName("PARCELS");
        parcels.Edit();
        parcels.SetTitle("Участки 'с кавычкой'; \\ и ещё");
        auto note = std::static_pointer_cast<schema::TjzField>(
            parcels.Fields().GetNewObject(schema::TjzObjectMode::omPersistent));
        note->SetBaseName("NOTE");
        note->SetTitle("Примечание");
        note->SetDataType(schema::TjzFieldDataType::fdString);
        note->SetLength(200);
        parcels.Fields().Add(*note);
        parcels.Post();
        schema::TjzRelations& relations = opened->Relations();
        ASSERT_EQ(relations.GetCount(), 1);
        relations.Edit();
        relations.Delete(0);
        relations.Post();
        opened->Save(true);

        auto* provider = dynamic_cast<db::TjzKivoSQLProvider*>(opened->GetProvider());
        ASSERT_NE(provider, nullptr);
        const QString text = provider->ProviderCommands().GetText();
        EXPECT_TRUE(text.startsWith("--Скрипт сохранение метаданных схемы\r\n;\n")) << text.toStdString();
        EXPECT_EQ(rowsOf(settings, "SELECT Title FROM rTables WHERE BaseName = 'PARCELS'"),
                  QStringList{"Участки 'с кавычкой'; \\ и ещё"});
        EXPECT_EQ(rowsOf(settings, "SELECT Title FROM rFields WHERE BaseName = 'NOTE'"), QStringList{"Примечание"});
        EXPECT_TRUE(rowsOf(settings, "SELECT ID FROM rRelations").isEmpty());
        if (settings.dbms == Dbms::SQLite) {
            EXPECT_EQ(
                sqliteRows(settings.fileName, "SELECT type FROM pragma_table_info('PARCELS') WHERE name = 'NOTE'"),
                QStringList{"varchar(200)"});
            EXPECT_TRUE(sqliteRows(settings.fileName, "SELECT 1 FROM pragma_foreign_key_list('PARCELS')").isEmpty());
        } else {
            EXPECT_EQ(PgCluster::instance().rows(settings.database, "SELECT character_maximum_length FROM "
                                                                    "information_schema.columns WHERE table_name = "
                                                                    "'parcels' AND column_name = 'note'"),
                      QStringList{"200"});
            EXPECT_TRUE(PgCluster::instance()
                            .rows(settings.database, "SELECT conname FROM pg_constraint WHERE contype = 'f'")
                            .isEmpty());
        }
        // The saved objects are settled: a second save writes nothing but its header.
        opened->Save(true);
        EXPECT_EQ(provider->ProviderCommands().Count(), 2);
        // Reading the database back gives the changes.
        const auto reread = db::openSchema(settings.connectionString());
        EXPECT_NE(reread->TableByBaseName("PARCELS")->FieldByBaseName("NOTE"), nullptr);
        EXPECT_EQ(reread->Relations().GetCount(), 0);
    }
}

// A primary key moved in the window's dictionary moves on the server with the save, or the save fails naming the
// rows in its way and the table keeps its key.
TEST(SaveThroughProvider, AMovedPrimaryKeyIsTheTablesOrTheSaveFails) {
    TempFolder folder;
    for (db::ConnectionSettings settings :
         {sqliteSettings(folder.path("key.sqlite")), PgCluster::instance().createDatabase("save_key")}) {
        SCOPED_TRACE(settings.dbms == Dbms::SQLite ? "SQLite" : "PostgreSQL");
        settings.realMode = true;
        db::generateSchema(*exampleSchema(), settings);
        {
            db::Connection connection(settings);
            connection.exec("INSERT INTO OWNERS (ID, NAME) VALUES (1, 'Иванов'), (2, 'Иванов')");
        }
        const auto opened = db::openSchema(settings.connectionString());
        // The relation on the key goes first, in a save of its own.
        opened->Relations().Edit();
        opened->Relations().Delete(0);
        opened->Relations().Post();
        opened->Save(true);
        const auto primaryKey = [&] {
            return settings.dbms == Dbms::SQLite
                       ? sqliteRows(settings.fileName,
                                    "SELECT upper(name) FROM pragma_table_info('OWNERS') WHERE pk > 0")
                       : PgCluster::instance().rows(settings.database,
                                                    "SELECT upper(a.attname) FROM pg_index i JOIN pg_attribute a ON "
                                                    "a.attrelid = i.indrelid AND a.attnum = ANY(i.indkey) WHERE "
                                                    "i.indrelid = 'owners'::regclass AND i.indisprimary");
        };
        const QString linked = "SELECT f.BaseName FROM rIndexLink l JOIN rFields f ON f.ID = l.FIELD_ID JOIN "
                               "rIndexes i ON i.ID = l.INDEX_ID WHERE i.BaseName = 'OWNERS_pk'";
        auto& key = static_cast<schema::TjzIndex&>(*opened->Indices().GetItemByBaseName("OWNERS_pk"));
        key.Edit();
        key.ClearIndexFields();
        key.AddIndexField(*opened->TableByBaseName("OWNERS")->FieldByBaseName("NAME"), schema::TjzSortOrder::soAsc);
        key.Post();
        try {
            opened->Save(true);
            ADD_FAILURE() << "the save went through";
        } catch (const EgxException& error) {
            EXPECT_THAT(error.message(), HasText("Первичный ключ OWNERS_pk (NAME) таблицы OWNERS: значение NAME "
                                                 "«Иванов» повторяется (строк: 2)."));
        }
        EXPECT_EQ(primaryKey(), QStringList({"ID"}));
        EXPECT_EQ(rowsOf(settings, linked), QStringList({"ID"}));
        {
            db::Connection connection(settings);
            connection.exec("UPDATE OWNERS SET NAME = 'Петров' WHERE ID = 2");
        }
        opened->Save(true);
        EXPECT_EQ(primaryKey(), QStringList({"NAME"}));
        EXPECT_EQ(rowsOf(settings, linked), QStringList({"NAME"}));
        EXPECT_EQ(rowsOf(settings, "SELECT count(*) FROM OWNERS"), QStringList({"2"}));
    }
}

TEST(SaveThroughProvider, AFailingStatementChangesNothingAndKeepsTheObjectsModified) {
    TempFolder folder;
    for (db::ConnectionSettings settings :
         {sqliteSettings(folder.path("failing.sqlite")), PgCluster::instance().createDatabase("save_failing")}) {
        SCOPED_TRACE(settings.dbms == Dbms::SQLite ? "SQLite" : "PostgreSQL");
        settings.realMode = true;
        db::generateSchema(*exampleSchema(), settings);
        {
            db::Connection connection(settings);
            connection.exec("INSERT INTO OWNERS (ID, NAME) VALUES (1, 'Иванов')");
        }
        const auto opened = db::openSchema(settings.connectionString());
        schema::TjzTable& owners = *opened->TableByBaseName("OWNERS");
        owners.Edit();
        owners.SetTitle("Владельцы (новые)");
        // A required column on a table that has rows cannot be added.
        auto required = std::static_pointer_cast<schema::TjzField>(
            owners.Fields().GetNewObject(schema::TjzObjectMode::omPersistent));
        required->SetBaseName("PASSPORT");
        required->SetTitle("Паспорт");
        required->SetDataType(schema::TjzFieldDataType::fdString);
        required->SetLength(20);
        required->SetAllownull(false);
        owners.Fields().Add(*required);
        owners.Post();
        const QStringList before = rowsOf(settings, "SELECT Title FROM rTables ORDER BY SEQ_NO");
        try {
            opened->Save(true);
            ADD_FAILURE() << "the save went through";
        } catch (const EgxException& error) {
            EXPECT_TRUE(error.message().contains("Ошибка SQL")) << error.what();
        }
        EXPECT_EQ(rowsOf(settings, "SELECT Title FROM rTables ORDER BY SEQ_NO"), before);
        EXPECT_TRUE(rowsOf(settings, "SELECT ID FROM rFields WHERE BaseName = 'PASSPORT'").isEmpty());
        EXPECT_FALSE(opened->ModifitedObjects().mainItems().empty());
        // In OnlySQL nothing runs and the save is not committed.
        if (settings.dbms == Dbms::SQLite) {
            db::ConnectionSettings scriptOnly = settings;
            scriptOnly.realMode = false;
            const auto onlySql = db::openSchema(scriptOnly.connectionString());
            schema::TjzTable& table = *onlySql->TableByBaseName("OWNERS");
            table.Edit();
            table.SetTitle("Только скрипт");
            table.Post();
            onlySql->Save(true);
            EXPECT_FALSE(onlySql->ModifitedObjects().mainItems().empty());
            EXPECT_EQ(rowsOf(settings, "SELECT Title FROM rTables ORDER BY SEQ_NO"), before);
        }
    }
}

/// A handler that cannot write the statements of any object, as one meeting what it does not know would.
struct RefusingHandler : db::TjzSQLDBCustomHandler {
    explicit RefusingHandler(schema::TjzCustomProvider& provider) { Create(provider); }
    QString GetSectionName() const override { return "rTables"; }
    void NewSQL(schema::TjzObject&, db::TjzDBCustomCommands&) override { throw EgxException("неизвестный тип поля"); }
    void AnalizeSQL(schema::TjzObject&, db::TjzDBCustomCommands&, bool) override {
        throw EgxException("неизвестный тип поля");
    }
};

TEST(SaveThroughProvider, AnObjectThatCannotBeWrittenFailsTheSaveByItsName) {
    TempFolder folder;
    db::ConnectionSettings settings = sqliteSettings(folder.path("refused.sqlite"));
    settings.realMode = true;
    db::generateSchema(*exampleSchema(), settings);
    const auto opened = db::openSchema(settings.connectionString());
    schema::TjzTable& parcels = *opened->TableByBaseName("PARCELS");
    parcels.Edit();
    parcels.SetTitle("Участки (новые)");
    parcels.Post();
    auto& provider = dynamic_cast<db::TjzKivoSQLProvider&>(*opened->GetProvider());
    RefusingHandler handler(provider);
    for (const bool full : {true, false}) {
        SCOPED_TRACE(full ? "the whole script" : "the changes");
        provider.SetFullGenerate(full);
        if (!full)
            opened->SetState(schema::TjzSchemaState::ssAnalizing); // as a save of the changes analyses them
        const std::unique_ptr<db::TjzDBCustomCommands> script = provider.CreateCommands();
        try {
            handler.SQL(&parcels, *script);
            ADD_FAILURE() << "the table was left out of the script in silence";
        } catch (const EgxException& error) {
            EXPECT_TRUE(error.message().contains("\"PARCELS\" не записан в базу данных: неизвестный тип поля"))
                << error.what();
        }
        EXPECT_FALSE(script->DataAppliedObjects().ObjectApplied(parcels));
    }
}

TEST(SaveThroughProvider, RightsAreTheServersGrantsAndARevokedOneGoes) {
    db::ConnectionSettings settings = PgCluster::instance().createDatabase("save_grants");
    settings.realMode = true;
    db::generateSchema(*exampleSchema(), settings);
    const PgCluster& pg = PgCluster::instance();
    const auto privilege = [&](const QString& role, const QString& what) {
        return pg.rows(settings.database, Format("SELECT has_table_privilege('%s', 'parcels', '%s')", role, what));
    };
    EXPECT_EQ(privilege("engineers", "UPDATE"), QStringList{"t"});
    EXPECT_EQ(privilege("viewers", "UPDATE"), QStringList{"f"});
    EXPECT_EQ(pg.rows(settings.database, "SELECT pg_has_role('sidorov', 'viewers', 'MEMBER')"), QStringList{"t"});
    EXPECT_EQ(pg.rows(settings.database, "SELECT has_column_privilege('viewers', 'owners', 'name', 'SELECT')"),
              QStringList{"t"});

    const auto opened = db::openSchema(settings.connectionString());
    schema::TjzRights& rights = opened->Rights();
    schema::TjzRight* update = nullptr;
    for (int i = 0; i < rights.GetCount(); ++i)
        if (auto* right = static_cast<schema::TjzRight*>(rights.GetItem(i));
            right->RightType() == schema::TjzRightType::rtGrantUpdate && right->ObjectFullName() == "PARCELS")
            update = right;
    ASSERT_NE(update, nullptr);
    schema::TjzRole& engineers = *update->Role();
    engineers.Edit();
    engineers.Rights().Delete(*update);
    engineers.Post();
    opened->Save(true);
    EXPECT_EQ(privilege("engineers", "UPDATE"), QStringList{"f"});
    EXPECT_EQ(privilege("engineers", "SELECT"), QStringList{"t"});
    EXPECT_TRUE(pg.rows(settings.database, "SELECT ID FROM rRights WHERE ID = '3'").isEmpty());
    // The users' handler answers from the server.
    const schema::TjzUser* sidorov = static_cast<schema::TjzUser*>(opened->Users().GetItemByBaseName("sidorov"));
    ASSERT_NE(sidorov, nullptr);
    EXPECT_TRUE(sidorov->Exist());
    EXPECT_FALSE(sidorov->GetCurrent());
    EXPECT_FALSE(sidorov->IsDBA());
}

TEST(SaveThroughProvider, StatementsKeepTheirPairOrderQuoteKeysAndSkipTemporaryObjects) {
    TempFolder folder;
    db::ConnectionSettings settings = sqliteSettings(folder.path("statements.sqlite"));
    settings.realMode = true;
    db::generateSchema(*exampleSchema(), settings);
    const auto opened = db::openSchema(settings.connectionString());
    auto& provider = dynamic_cast<db::TjzKivoSQLProvider&>(*opened->GetProvider());
    schema::TjzTable& parcels = *opened->TableByBaseName("PARCELS");
    auto& handler = dynamic_cast<db::TjzKivoSQLHandler&>(*provider.GetHandlerByObject(parcels));
    EXPECT_EQ(handler.GetSectionName(), "rTables");

    parcels.Edit();
    parcels.SetTitle("Участки");
    parcels.SetHint("О'Нил");
    parcels.Post();
    // The pairs stand in the reverse order of the property list; the key is not among them.
    EXPECT_EQ(handler.PrepareUpdateSQL(parcels, "ID,Title,Hint", true, nullptr),
              "UPDATE rTables SET Hint = 'О''Нил',Title = 'Участки' WHERE ID = CAST(1 AS text);");
    EXPECT_EQ(handler.PrepareUpdateSQL(parcels, "ID,Nothing", true, nullptr), "");
    EXPECT_EQ(handler.KeyText(Variant(5)), "5");
    EXPECT_EQ(handler.KeyText(Variant("1; DROP TABLE rTables")), "'1; DROP TABLE rTables'");
    EXPECT_EQ(handler.PrepareDeleteSQL(parcels, false, nullptr), "DELETE FROM rTables WHERE ID = CAST(1 AS text)");

    // A temporary object is left out with one hint; its statements never reach the script.
    auto scratch =
        std::static_pointer_cast<schema::TjzTable>(opened->Tables().GetNewObject(schema::TjzObjectMode::omTemporary));
    QStringList hints;
    opened->Debug().SetOnPrint(
        [&](const QString& text, schema::TjzDebugElementType type, const schema::TjzCustomObject*) {
            if (type == schema::TjzDebugElementType::detHint)
                hints << text;
        });
    const QString text = handler.SaveSQL(*scratch, false);
    EXPECT_TRUE(text.isEmpty()) << text.toStdString();
    EXPECT_EQ(hints, QStringList{"Временнный объект \"Table\" пропущен"});
    EXPECT_THROW(handler.SQL(nullptr, provider.ProviderCommands()), EgxException);
}

TEST(Generate, ClassifiersLieInTheFourTablesThatTheLookUpsRead) {
    TempFolder folder;
    const auto example = exampleSchema();
    ASSERT_GT(example->Klasses().GetCount(), 0);
    const auto* klass = static_cast<const schema::TjzKlass*>(example->Klasses().GetItem(0));
    const QString id = V2S(klass->ID());
    for (db::ConnectionSettings settings :
         {sqliteSettings(folder.path("klass.sqlite")), PgCluster::instance().createDatabase("generate_klass")}) {
        SCOPED_TRACE(settings.dbms == Dbms::SQLite ? "SQLite" : "PostgreSQL");
        settings.realMode = true;
        db::generateSchema(*example, settings);
        // The look-ups' own statements, integers formatted in.
        EXPECT_EQ(rowsOf(settings, Format("Select NAME From KLASSNAMES Where ID=%s", id)),
                  QStringList{klass->GetBaseName()});
        EXPECT_EQ(rowsOf(settings, Format("Select count(*) From KLASSELEMENTS Where KLASS_ID=%s", id)),
                  QStringList{QString::number(const_cast<schema::TjzKlass*>(klass)->KlassElements().GetCount())});
        EXPECT_TRUE(rowsOf(settings, Format("Select A.KLASS_ID, B.ID, B.ELEMENT_ID, B.FIELDDEF_ID, B.DATAVALUE  From "
                                            "KLASSFIELDDEFS A, klassFields B  Where A.ID = B.FIELDDEF_ID And "
                                            "A.KLASS_ID=%s",
                                            id))
                        .isEmpty());
        EXPECT_TRUE(rowsOf(settings, "SELECT ID FROM KLASSELEMENTS WHERE PARENT_ID = -1").isEmpty());
    }
}

} // namespace
} // namespace kivo::test
