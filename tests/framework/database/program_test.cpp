#include "framework/core/files.h"
#include "framework/core/paths.h"
#include "framework/core/text.h"
#include "tests/framework/database/servers.h"
#include "tests/support/test.h"

namespace kivo::test {
namespace {

/// The dictionary program on real databases, as a user runs it.
class Program : public testing::Test {
protected:
    static QString example() { return productPath("Examples/Словарь/Реестр участков.xml"); }

    static ProcessResult run(const QStringList& arguments) {
        return ExecProcess(productPath("vrKivoDictionary"), arguments, {.environment = {{"LC_ALL", "C"}}});
    }

    /// The example with a title changed, a field added, the relation dropped and a right revoked.
    QString changed() const {
        QString text = fromAnsi(readFile(example()));
        text.replace("Title=\"Земельные участки\"", "Title=\"Участки\"");
        text.replace("<TjzField Name=\"\" Tag=\"0\" ID=\"11\"",
                     "<TjzField Name=\"\" Tag=\"0\" ID=\"12\" BaseName=\"PHONE\" Title=\"Телефон\" Hint=\"\" "
                     "DataType=\"fdString\" FieldModeID=\"5\" Formula=\"\" DefaultValue=\"\" Precision=\"0\" "
                     "Scale=\"0\" Length=\"20\" Allownull=\"1\" FieldProperties=\"0\" TableID=\"2\" />\n"
                     "\t\t<TjzField Name=\"\" Tag=\"0\" ID=\"11\"");
        text.remove(QRegularExpression("<TjzRelation [^>]*ID=\"1\"[^>]*/>"));
        text.remove(QRegularExpression("<TjzRight [^>]*ID=\"6\"[^>]*/>"));
        text.replace("BaseName=\"PARCELS_cadnum\"", "BaseName=\"PARCELS_number\"");
        return folder.write("изменённый.xml", toAnsi(text));
    }

    PrivateHome home;
    TempFolder folder;
};

QString pgConnection(const db::ConnectionSettings& settings) {
    return settings.connectionString();
}

TEST_F(Program, GenerateUpdateAndLoadOnBothDatabases) {
    const QString sqliteFile = folder.path("реестр.sqlite");
    const QString sqlite =
        db::ConnectionSettings::parse(sqliteSettings(sqliteFile).connectionString()).connectionString();
    const PgCluster& pg = PgCluster::instance();
    const QString postgres = pgConnection(pg.createDatabase("program_update"));
    for (const QString& connection : {sqlite, postgres}) {
        const ProcessResult generated = run({"generate", example(), connection});
        ASSERT_EQ(generated.exitCode, 0) << generated.errors.toStdString();
        const QString loaded = folder.path("загружен.xml");
        ASSERT_EQ(run({"load", connection, loaded}).exitCode, 0);
        EXPECT_EQ(runTool("python3", {sourcePath("tests/dictionary/same_schema.py"), example(), loaded}).exitCode, 0);
    }
    const QString file = changed();
    // Rows already written survive the update.
    pg.rows("program_update", "INSERT INTO owners (id, name) VALUES (1, 'Иванов')");
    EXPECT_EQ(pg.rows("program_update", "SELECT has_table_privilege('engineers', 'owners', 'UPDATE')"),
              QStringList({"t"}));
    ASSERT_EQ(run({"update", file, postgres}).exitCode, 0);
    // The revoked right is the server's no longer; the others stay.
    EXPECT_EQ(pg.rows("program_update", "SELECT has_table_privilege('engineers', 'owners', 'UPDATE')"),
              QStringList({"f"}));
    EXPECT_EQ(pg.rows("program_update", "SELECT has_table_privilege('engineers', 'owners', 'SELECT')"),
              QStringList({"t"}));
    EXPECT_EQ(pg.rows("program_update", "SELECT title FROM rtables WHERE basename = 'PARCELS'"),
              QStringList({"Участки"}));
    EXPECT_EQ(pg.rows("program_update", "SELECT column_name FROM information_schema.columns WHERE table_name = "
                                        "'owners' ORDER BY ordinal_position"),
              QStringList({"id", "name", "inn", "phone"}));
    EXPECT_EQ(pg.rows("program_update", "SELECT count(*) FROM pg_constraint WHERE contype = 'f'"), QStringList({"0"}));
    EXPECT_EQ(pg.rows("program_update", "SELECT count(*) FROM rrights WHERE id = '6'"), QStringList({"0"}));
    EXPECT_EQ(pg.rows("program_update", "SELECT count(*) FROM rrights"), QStringList({"8"}));
    EXPECT_EQ(pg.rows("program_update", "SELECT name FROM owners"), QStringList({"Иванов"}));
    EXPECT_EQ(pg.rows("program_update", "SELECT indexname FROM pg_indexes WHERE tablename = 'parcels' ORDER BY 1"),
              QStringList({"parcels_number", "parcels_pk"}));

    sqliteRows(sqliteFile, "INSERT INTO OWNERS (ID, NAME) VALUES (1, 'Иванов')");
    ASSERT_EQ(run({"update", file, sqlite}).exitCode, 0);
    EXPECT_EQ(sqliteRows(sqliteFile, "SELECT lower(name) FROM pragma_table_info('OWNERS') ORDER BY cid"),
              QStringList({"id", "name", "inn", "phone"}));
    EXPECT_EQ(sqliteRows(sqliteFile, "SELECT count(*) FROM pragma_foreign_key_list('PARCELS')"), QStringList({"0"}));
    EXPECT_EQ(sqliteRows(sqliteFile, "SELECT Title FROM rTables WHERE BaseName = 'PARCELS'"), QStringList({"Участки"}));
    EXPECT_EQ(sqliteRows(sqliteFile, "SELECT NAME FROM OWNERS"), QStringList({"Иванов"}));
    EXPECT_EQ(sqliteRows(sqliteFile, "SELECT name FROM sqlite_master WHERE type = 'index' AND tbl_name = 'PARCELS' "
                                     "AND sql IS NOT NULL"),
              QStringList({"PARCELS_number"}));
}

TEST_F(Program, AFailingUpdateChangesNothingAndSaysWhy) {
    const PgCluster& pg = PgCluster::instance();
    const QString postgres = pgConnection(pg.createDatabase("program_failed"));
    ASSERT_EQ(run({"generate", example(), postgres}).exitCode, 0);
    // A required column cannot be added to a table that has rows: the statement fails on the server.
    QString text = fromAnsi(readFile(changed()));
    text.replace("BaseName=\"PHONE\" Title=\"Телефон\" Hint=\"\" DataType=\"fdString\" FieldModeID=\"5\" Formula=\"\" "
                 "DefaultValue=\"\" Precision=\"0\" Scale=\"0\" Length=\"20\" Allownull=\"1\"",
                 "BaseName=\"PHONE\" Title=\"Телефон\" Hint=\"\" DataType=\"fdString\" FieldModeID=\"5\" Formula=\"\" "
                 "DefaultValue=\"\" Precision=\"0\" Scale=\"0\" Length=\"20\" Allownull=\"0\"");
    const QString file = folder.write("обязательное.xml", toAnsi(text));
    pg.rows("program_failed", "INSERT INTO owners (id, name) VALUES (1, 'Иванов')");
    const QStringList before = pg.rows("program_failed", "SELECT title FROM rtables ORDER BY 1");
    const ProcessResult failed = run({"update", file, postgres});
    EXPECT_EQ(failed.exitCode, 1);
    EXPECT_TRUE(QString::fromUtf8(failed.errors).startsWith("Ошибка SQL:")) << failed.errors.toStdString();
    EXPECT_EQ(pg.rows("program_failed", "SELECT title FROM rtables ORDER BY 1"), before);
    EXPECT_EQ(pg.rows("program_failed", "SELECT count(*) FROM pg_constraint WHERE contype = 'f'"), QStringList({"1"}));
    EXPECT_EQ(pg.rows("program_failed", "SELECT count(*) FROM information_schema.columns WHERE column_name = 'phone'"),
              QStringList({"0"}));
}

TEST_F(Program, OnlySqlWritesTheScriptAndLeavesTheDatabaseAlone) {
    const QString file = folder.path("пусто.sqlite");
    const QString script = folder.path("сценарий.sql");
    const ProcessResult built =
        run({"generate", example(), "jzProvider=kivoSQL;DBMS=SQLite;FileName=\"" + file + "\";", "--script", script});
    ASSERT_EQ(built.exitCode, 0) << built.errors.toStdString();
    EXPECT_FALSE(FileExists(file));
    const QString byTool = folder.path("sqlite3.sqlite");
    ASSERT_EQ(runTool("sqlite3", {"-bail", byTool, ".read '" + script + "'"}).exitCode, 0);
    EXPECT_EQ(sqliteRows(byTool, "SELECT count(*) FROM rFields"), QStringList({"11"}));
    const ProcessResult refused = run({"generate", example(), "jzProvider=kivoSQL;DBMS=Oracle;"});
    EXPECT_EQ(refused.exitCode, 1);
    EXPECT_TRUE(QString::fromUtf8(refused.errors).contains("Неизвестная СУБД")) << refused.errors.toStdString();
}

} // namespace
} // namespace kivo::test
