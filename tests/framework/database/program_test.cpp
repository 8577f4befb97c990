#include "framework/core/files.h"
#include "framework/core/paths.h"
#include "framework/core/text.h"
#include "framework/database/generate.h"
#include "framework/database/metadata.h"
#include "framework/database/provider.h"
#include "framework/schema/objects/schema.h"
#include "tests/framework/database/servers.h"
#include "tests/support/test.h"

#include <QProcess>
#include <QSqlQuery>
#include <QThread>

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

/// A SQLite file of the test's own as the engineer logs in to it, whose role may change the structure: SQLite checks
/// no login, and the dictionary's users are told apart by the name alone.
QString asEngineer(const QString& file) {
    db::ConnectionSettings settings = sqliteSettings(file);
    settings.userName = "ivanov";
    return db::ConnectionSettings::parse(settings.connectionString()).connectionString();
}

TEST_F(Program, GenerateUpdateAndLoadOnBothDatabases) {
    const QString sqliteFile = folder.path("реестр.sqlite");
    const QString sqlite = asEngineer(sqliteFile);
    const PgCluster& pg = PgCluster::instance();
    const QString postgres = pgConnection(pg.createDatabase("program_update"));
    // The server as a user runs it: the keeper's password over TCP, and no superuser.
    const QString keeper = pgConnection(PgCluster::withPasswords().createDatabase("program_update"));
    for (const QString& connection : {sqlite, postgres, keeper}) {
        const ProcessResult generated = run({"generate", example(), connection});
        ASSERT_EQ(generated.exitCode, 0) << generated.errors.toStdString();
        const QString loaded = folder.path("загружен.xml");
        ASSERT_EQ(run({"load", connection, loaded}).exitCode, 0);
        EXPECT_EQ(runTool("python3", {sourcePath("tests/dictionary/same_schema.py"), example(), loaded}).exitCode, 0);
    }
    // The user-role links are in the table that readers know; a database of an earlier version keeps them under
    // their collection's name, and they are read from there.
    EXPECT_EQ(sqliteRows(sqliteFile, "SELECT count(*) FROM rUserLink"), QStringList({"4"}));
    sqliteRows(sqliteFile, "ALTER TABLE rUserLink RENAME TO rUsersRolesLinks");
    const QString former = folder.path("прежний.xml");
    ASSERT_EQ(run({"load", sqlite, former}).exitCode, 0);
    EXPECT_EQ(runTool("python3", {sourcePath("tests/dictionary/same_schema.py"), example(), former}).exitCode, 0);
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
    EXPECT_EQ(pg.rows("program_update", "SELECT count(*) FROM rrights"), QStringList({"9"}));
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
    EXPECT_EQ(sqliteRows(sqliteFile, "SELECT name FROM sqlite_master WHERE name LIKE 'rUser%Link%' ORDER BY 1"),
              QStringList({"rUserLink"}));
    EXPECT_EQ(sqliteRows(sqliteFile, "SELECT name FROM sqlite_master WHERE type = 'index' AND tbl_name = 'PARCELS' "
                                     "AND sql IS NOT NULL"),
              QStringList({"PARCELS_number"}));
}

/// The example with the table PARCELS renamed LOTS, the field INN renamed TAXNUM and widened, CADNUM narrowed.
QString renamed(const TempFolder& folder, const QString& example) {
    QString text = fromAnsi(readFile(example));
    text.replace("BaseName=\"PARCELS\" FullName=\"PARCELS\"", "BaseName=\"LOTS\" FullName=\"LOTS\"");
    text.replace("ObjectFullName=\"PARCELS\"", "ObjectFullName=\"LOTS\"");
    text.replace("BaseName=\"INN\" Title=\"ИНН\" Hint=\"\" DataType=\"fdString\" FieldModeID=\"5\" Formula=\"\" "
                 "DefaultValue=\"\" Precision=\"0\" Scale=\"0\" Length=\"12\"",
                 "BaseName=\"TAXNUM\" Title=\"ИНН\" Hint=\"\" DataType=\"fdString\" FieldModeID=\"5\" Formula=\"\" "
                 "DefaultValue=\"\" Precision=\"0\" Scale=\"0\" Length=\"20\"");
    text.replace("DetailFields=\"NAME,INN\"", "DetailFields=\"NAME,TAXNUM\"");
    text.replace("BaseName=\"CADNUM\" Title=\"Кадастровый номер\" Hint=\"\" DataType=\"fdString\" FieldModeID=\"5\" "
                 "Formula=\"\" DefaultValue=\"\" Precision=\"0\" Scale=\"0\" Length=\"40\"",
                 "BaseName=\"CADNUM\" Title=\"Кадастровый номер\" Hint=\"\" DataType=\"fdString\" FieldModeID=\"5\" "
                 "Formula=\"\" DefaultValue=\"\" Precision=\"0\" Scale=\"0\" Length=\"30\"");
    EXPECT_NE(text, fromAnsi(readFile(example)));
    return folder.write("переименованный.xml", toAnsi(text));
}

TEST_F(Program, RenamesAndNewLengthsKeepEveryRowOnBothDatabases) {
    const QString sqliteFile = folder.path("реестр.sqlite");
    const QString sqlite = asEngineer(sqliteFile);
    const PgCluster& pg = PgCluster::instance();
    const QString postgres = pgConnection(pg.createDatabase("program_rename"));
    const QString file = renamed(folder, example());
    const QStringList rows{"INSERT INTO OWNERS (ID, NAME, INN) VALUES (1, 'Иванов', '7701234567')",
                           "INSERT INTO PARCELS (ID, CADNUM, OWNER_ID) VALUES (5, '77:01:0001001:15', 1)"};
    for (const QString& connection : {sqlite, postgres}) {
        ASSERT_EQ(run({"generate", example(), connection}).exitCode, 0);
        for (const QString& row : rows)
            connection == sqlite ? sqliteRows(sqliteFile, row) : pg.rows("program_rename", row);
        const ProcessResult updated = run({"update", file, connection});
        ASSERT_EQ(updated.exitCode, 0) << updated.errors.toStdString();
        const QString loaded = folder.path("загружен.xml");
        const ProcessResult load = run({"load", connection, loaded});
        ASSERT_EQ(load.exitCode, 0) << load.errors.toStdString();
        const ProcessResult same = runTool("python3", {sourcePath("tests/dictionary/same_schema.py"), file, loaded});
        EXPECT_EQ(same.exitCode, 0) << same.output.toStdString();
    }
    EXPECT_EQ(sqliteRows(sqliteFile, "SELECT name FROM sqlite_master WHERE type = 'table' AND name IN "
                                     "('LOTS', 'PARCELS')"),
              QStringList({"LOTS"}));
    EXPECT_EQ(
        sqliteRows(sqliteFile, "SELECT o.NAME, o.TAXNUM, l.CADNUM FROM LOTS l JOIN OWNERS o ON o.ID = l.OWNER_ID"),
        QStringList({"Иванов|7701234567|77:01:0001001:15"}));
    EXPECT_EQ(sqliteRows(sqliteFile, "SELECT type FROM pragma_table_info('OWNERS') WHERE name = 'TAXNUM'"),
              QStringList({"varchar(20)"}));
    EXPECT_EQ(sqliteRows(sqliteFile, "SELECT \"table\" FROM pragma_foreign_key_list('LOTS')"), QStringList({"OWNERS"}));
    EXPECT_EQ(pg.rows("program_rename", "SELECT o.name, o.taxnum, l.cadnum FROM lots l JOIN owners o ON o.id = "
                                        "l.owner_id"),
              QStringList({"Иванов|7701234567|77:01:0001001:15"}));
    EXPECT_EQ(pg.rows("program_rename", "SELECT column_name, character_maximum_length FROM information_schema.columns "
                                        "WHERE column_name IN ('taxnum', 'cadnum', 'inn') ORDER BY 1"),
              QStringList({"cadnum|30", "taxnum|20"}));
    EXPECT_EQ(pg.rows("program_rename", "SELECT conrelid::regclass FROM pg_constraint WHERE contype = 'f'"),
              QStringList({"lots"}));
    EXPECT_EQ(pg.rows("program_rename", "SELECT has_table_privilege('engineers', 'lots', 'DELETE')"),
              QStringList({"t"}));
}

/// A field of the example given another type or length: (field's ID, its old attributes, the new ones).
QString retyped(const TempFolder& folder, const QString& example, const QString& name,
                const std::vector<std::pair<QString, QString>>& changes) {
    QString text = fromAnsi(readFile(example));
    for (const auto& [from, to] : changes) {
        EXPECT_TRUE(text.contains(from)) << from.toStdString();
        text.replace(from, to);
    }
    return folder.write(name, toAnsi(text));
}

TEST_F(Program, ANewTypeOrLengthMeetsTheStoredValuesOnBothDatabases) {
    const QString sqliteFile = folder.path("реестр.sqlite");
    const QString sqlite = asEngineer(sqliteFile);
    const PgCluster& pg = PgCluster::instance();
    const PgCluster& users = PgCluster::withPasswords();
    const QString postgres = pgConnection(pg.createDatabase("program_retype"));
    const QString keeper = pgConnection(users.createDatabase("program_retype"));
    const auto query = [&](const QString& connection, const QString& sql) {
        return connection == sqlite ? sqliteRows(sqliteFile, sql)
                                    : (connection == keeper ? users : pg).rows("program_retype", sql);
    };
    const QString inn = R"(BaseName="INN" Title="ИНН" Hint="" DataType="fdString" FieldModeID="5" Formula="" )"
                        R"(DefaultValue="" Precision="0" Scale="0" Length="12")";
    const QString area = R"(BaseName="AREA" Title="Площадь" Hint="Площадь участка в квадратных метрах" )"
                         R"(DataType="fdFloat")";
    const QString cadnum = R"(BaseName="CADNUM" Title="Кадастровый номер" Hint="" DataType="fdString")";
    const struct {
        const char* name;
        std::pair<QString, QString> change;
        QString prepare;    ///< puts the value that does not fit
        QString setFitting; ///< makes every value fit exactly
        QString wrong;      ///< the refusal's line
        QString kept;       ///< a query and, below, the value it gives before and after a refused change
        QString before;
        QString after;
    } cases[] = {
        {"короче.xml",
         {inn, QString(inn).replace("Length=\"12\"", "Length=\"5\"")},
         {},
         "UPDATE OWNERS SET INN = '77012'",
         "таблица OWNERS, строка ID=1: значение поля INN «7701234567» не помещается в varchar(5)",
         "SELECT INN FROM OWNERS",
         "7701234567",
         "77012"},
        {"целое.xml",
         {area, QString(area).replace("fdFloat", "fdInteger")},
         {},
         "UPDATE PARCELS SET AREA = 1200",
         "таблица PARCELS, строка ID=5: значение поля AREA «1200.75» не помещается в integer",
         "SELECT CAST(AREA AS TEXT) FROM PARCELS",
         "1200.75",
         "1200"},
        {"число.xml",
         {cadnum, QString(cadnum).replace("fdString", "fdInt64")},
         {},
         "UPDATE PARCELS SET CADNUM = '7701000100115'",
         "таблица PARCELS, строка ID=5: значение поля CADNUM «77:01:0001001:15» не помещается в bigint",
         "SELECT CAST(CADNUM AS TEXT) FROM PARCELS",
         "77:01:0001001:15",
         "7701000100115"},
        // A fixed-width field without a length is one character wide, on the server as in SQLite.
        {"один знак.xml",
         {inn, QString(inn).replace("fdString", "fdChar").replace("Length=\"12\"", "Length=\"0\"")},
         {},
         "UPDATE OWNERS SET INN = '7'",
         "таблица OWNERS, строка ID=1: значение поля INN «7701234567» не помещается в char(1)",
         "SELECT INN FROM OWNERS",
         "7701234567",
         "7"},
        // The server drops the trailing blanks of a fixed-width value: a value that has them would lose them.
        {"пробелы.xml",
         {inn, QString(inn).replace("fdString", "fdChar")},
         "UPDATE OWNERS SET INN = '7701234567  '",
         "UPDATE OWNERS SET INN = '7701234567'",
         "таблица OWNERS, строка ID=1: значение поля INN «7701234567  » не помещается в char(12)",
         "SELECT '[' || INN || ']' FROM OWNERS",
         "[7701234567  ]",
         "[7701234567]"},
        // SQLite writes a double as text in fifteen digits: one that needs more is not rounded on either server.
        {"текст.xml",
         {area + R"( FieldModeID="2" Formula="" DefaultValue="" Precision="15" Scale="2" Length="8")",
          QString(area).replace("fdFloat", "fdString") +
              R"( FieldModeID="2" Formula="" DefaultValue="" Precision="15" Scale="2" Length="40")"},
         "UPDATE PARCELS SET AREA = 0.30000000000000004",
         "UPDATE PARCELS SET AREA = 0.3",
         "таблица PARCELS, строка ID=5: значение поля AREA «0.30000000000000004» не помещается в varchar(40)",
         "SELECT count(*) FROM PARCELS WHERE CAST(AREA AS TEXT) LIKE '0.3%'",
         "1",
         "1"},
        // A whole number of a text that a double cannot hold exactly stays out of a floating column.
        {"двойное.xml",
         {cadnum, QString(cadnum).replace("fdString", "fdFloat")},
         "UPDATE PARCELS SET CADNUM = '12345678901234567'",
         "UPDATE PARCELS SET CADNUM = '1234567'",
         "таблица PARCELS, строка ID=5: значение поля CADNUM «12345678901234567» не помещается в ",
         "SELECT count(*) FROM PARCELS WHERE CAST(CADNUM AS TEXT) LIKE '1234567%'",
         "1",
         "1"},
        // A number in a text comes back as the number is written: "1.50" would come back "1.5" from SQLite.
        {"дробь.xml",
         {cadnum, QString(cadnum).replace("fdString", "fdDecimal")},
         "UPDATE PARCELS SET CADNUM = '1.50'",
         "UPDATE PARCELS SET CADNUM = '1.5'",
         "таблица PARCELS, строка ID=5: значение поля CADNUM «1.50» не помещается в numeric",
         "SELECT CAST(CADNUM AS TEXT) FROM PARCELS",
         "1.50",
         "1.5"},
    };
    for (const QString& connection : {sqlite, postgres, keeper}) {
        for (const auto& one : cases) {
            SCOPED_TRACE(std::string(one.name) + (connection == sqlite ? " SQLite" : " PostgreSQL"));
            if (connection == sqlite)
                QFile::remove(sqliteFile);
            else
                (connection == keeper ? users : pg).createDatabase("program_retype");
            ASSERT_EQ(run({"generate", example(), connection}).exitCode, 0);
            query(connection, "INSERT INTO OWNERS (ID, NAME, INN) VALUES (1, 'Иванов', '7701234567')");
            query(connection, "INSERT INTO PARCELS (ID, CADNUM, AREA, OWNER_ID) VALUES (5, '77:01:0001001:15', "
                              "1200.75, 1)");
            if (!one.prepare.isEmpty())
                query(connection, one.prepare);
            const QString file = retyped(folder, example(), one.name, {one.change});
            const QStringList fields = query(connection, "SELECT * FROM rFields ORDER BY ID");
            // Refused, naming the row; with consent the conversion fails whole, as nothing can keep the value.
            for (const QStringList& consent : {QStringList(), QStringList{"--convert"}}) {
                const ProcessResult refused = run(QStringList{"update", file, connection} + consent);
                EXPECT_EQ(refused.exitCode, 1);
                EXPECT_THAT(QString::fromUtf8(refused.errors),
                            HasText(connection != sqlite && !consent.isEmpty() ? "не помещается в" : one.wrong));
                EXPECT_EQ(query(connection, one.kept), QStringList({one.before}));
                EXPECT_EQ(query(connection, "SELECT * FROM rFields ORDER BY ID"), fields);
            }
            // Values that fit are converted exactly, with or without consent.
            query(connection, one.setFitting);
            const ProcessResult converted = run({"update", file, connection});
            EXPECT_EQ(converted.exitCode, 0) << converted.errors.toStdString();
            EXPECT_EQ(query(connection, one.kept), QStringList({one.after}));
            EXPECT_NE(query(connection, "SELECT * FROM rFields ORDER BY ID"), fields);
        }
    }
}

TEST_F(Program, AValueWrittenDuringAnUpdateOnSqliteIsMetByItsCheck) {
    const QString sqliteFile = folder.path("реестр.sqlite");
    const QString sqlite = asEngineer(sqliteFile);
    ASSERT_EQ(run({"generate", example(), sqlite}).exitCode, 0);
    sqliteRows(sqliteFile, "INSERT INTO OWNERS (ID, NAME, INN) VALUES (1, 'Иванов', '77012')");
    const QString inn = R"(BaseName="INN" Title="ИНН" Hint="" DataType="fdString" FieldModeID="5" Formula="" )"
                        R"(DefaultValue="" Precision="0" Scale="0" Length="12")";
    const QString file = retyped(folder, example(), "короче.xml", {{inn, QString(inn).replace("12", "5")}});
    // Another client writes a long value and holds its transaction open while the update starts.
    const auto writeDuring = [&](int id, int seconds) {
        QProcess writer;
        writer.start("python3", {"-c",
                                 "import sqlite3, sys, time\n"
                                 "db = sqlite3.connect(sys.argv[1], isolation_level=None)\n"
                                 "db.execute('BEGIN IMMEDIATE')\n"
                                 "db.execute(\"INSERT INTO OWNERS (ID, NAME, INN) VALUES (\" + sys.argv[2] + "
                                 "\", 'Петров', '7701234567')\")\n"
                                 "print('locked', flush=True)\n"
                                 "time.sleep(int(sys.argv[3]))\n"
                                 "db.execute('COMMIT')\n",
                                 sqliteFile, QString::number(id), QString::number(seconds)});
        EXPECT_TRUE(writer.waitForReadyRead(10000)) << writer.readAllStandardError().toStdString();
        const ProcessResult updated = run({"update", file, sqlite});
        writer.waitForFinished(20000);
        EXPECT_EQ(writer.state(), QProcess::NotRunning);
        EXPECT_EQ(writer.exitCode(), 0) << writer.readAllStandardError().toStdString();
        EXPECT_EQ(updated.exitCode, 1);
        EXPECT_EQ(sqliteRows(sqliteFile, "SELECT type FROM pragma_table_info('OWNERS') WHERE name = 'INN'"),
                  QStringList({"varchar(12)"}));
        return QString::fromUtf8(updated.errors);
    };
    // The update waits for the writer and then meets its value in the check; it never copies the value unseen.
    EXPECT_THAT(writeDuring(2, 2),
                HasText("таблица OWNERS, строка ID=2: значение поля INN «7701234567» не помещается в varchar(5)"));
    // A writer that keeps the lock longer than the update waits makes it fail, and it says why.
    EXPECT_THAT(writeDuring(3, 7), HasText("Не удалось начать изменение базы данных"));
    EXPECT_EQ(sqliteRows(sqliteFile, "SELECT INN FROM OWNERS ORDER BY ID"),
              QStringList({"77012", "7701234567", "7701234567"}));
}

/// The rows and the structure that a SQLite file holds by itself, without the journal beside it.
QStringList aloneInTheFile(const TempFolder& folder, const QString& file) {
    const QString copy = folder.path("без журнала.sqlite");
    QFile::remove(copy);
    EXPECT_TRUE(QFile::copy(file, copy));
    QStringList read = sqliteRows(copy, "PRAGMA integrity_check");
    read << sqliteRows(copy, "SELECT group_concat(name || ':' || type, ',') FROM pragma_table_info('OWNERS')");
    read << sqliteRows(copy, "SELECT ID || ':' || NAME FROM OWNERS ORDER BY ID");
    return read;
}

TEST_F(Program, AFullDiskAtAnyPointOfASqliteUpdateLeavesTheFileWholeOrNamesItsJournal) {
    if (!QFileInfo::exists("/usr/bin/strace"))
        GTEST_SKIP() << "strace is not installed";
    const QString base = folder.path("прежняя.sqlite");
    const QString work = folder.path("реестр.sqlite");
    const QString sqlite = asEngineer(work);
    ASSERT_EQ(run({"generate", example(), sqlite}).exitCode, 0);
    sqliteRows(work, "INSERT INTO OWNERS (ID, NAME, INN) VALUES (1, 'Иванов', '7701234567')");
    ASSERT_TRUE(QFile::copy(work, base));
    const QStringList before = aloneInTheFile(folder, work);
    const QString file = changed();
    ASSERT_EQ(run({"update", file, sqlite}).exitCode, 0);
    const QStringList after = aloneInTheFile(folder, work);
    ASSERT_NE(after, before);
    ProcessOptions traced;
    traced.environment["LSAN_OPTIONS"] = qEnvironmentVariable("LSAN_OPTIONS") + ":detect_leaks=0";
    traced.environment["LC_ALL"] = "C";
    int refused = 0, journals = 0;
    for (int write = 1;; ++write) {
        SCOPED_TRACE(write);
        QFile::remove(work);
        QFile::remove(work + "-journal");
        ASSERT_TRUE(QFile::copy(base, work));
        // From this write on the disk takes nothing more, the undoing of the update included.
        const ProcessResult run = ExecProcess("/usr/bin/strace",
                                              {"-f", "-qq", "-o", "/dev/null", "-e", "trace=pwrite64",
                                               Format("-einject=pwrite64:error=ENOSPC:when=%d+", write),
                                               productPath("vrKivoDictionary"), "update", file, sqlite},
                                              traced);
        if (run.exitCode == 0) {
            EXPECT_EQ(aloneInTheFile(folder, work), after);
            break;
        }
        ++refused;
        EXPECT_EQ(run.exitCode, 1) << run.errors.toStdString();
        const QString errors = QString::fromUtf8(run.errors);
        if (errors.contains(work + "-journal")) {
            ++journals;
            EXPECT_TRUE(QFileInfo::exists(work + "-journal"));
            // Opened beside its journal, the file is the one before the update.
            EXPECT_EQ(sqliteRows(work, "PRAGMA integrity_check"), QStringList({"ok"}));
            EXPECT_EQ(aloneInTheFile(folder, work), before);
        } else {
            EXPECT_EQ(aloneInTheFile(folder, work), before) << errors.toStdString();
        }
        ASSERT_LT(write, 300);
    }
    EXPECT_GT(refused, 3);
    RecordProperty("refusals", refused);
    RecordProperty("journals", journals);
}

TEST_F(Program, AKillAtAnyPointOfGenerateLeavesWhatASecondGenerateCompletes) {
    if (!QFileInfo::exists("/usr/bin/strace"))
        GTEST_SKIP() << "strace is not installed";
    const QString work = folder.path("реестр.sqlite");
    const QString sqlite = asEngineer(work);
    ProcessOptions traced;
    traced.environment["LSAN_OPTIONS"] = qEnvironmentVariable("LSAN_OPTIONS") + ":detect_leaks=0";
    int killed = 0;
    for (int call = 1;; ++call) {
        SCOPED_TRACE(call);
        QFile::remove(work);
        QFile::remove(work + "-journal");
        const ProcessResult first = ExecProcess("/usr/bin/strace",
                                                {"-f", "-qq", "-o", "/dev/null", "-e", "trace=fsync,fdatasync",
                                                 Format("-einject=fsync,fdatasync:signal=SIGKILL:when=%d", call),
                                                 productPath("vrKivoDictionary"), "generate", example(), sqlite},
                                                traced);
        ASSERT_TRUE(first.exitCode == 0 || first.exitCode == -1) << first.errors.toStdString();
        if (first.exitCode == 0)
            break;
        ++killed;
        // Nothing of the dictionary is there, or all of it with its data: a second generate or an update ends it.
        const ProcessResult second = run({"generate", example(), sqlite});
        if (second.exitCode != 0) {
            EXPECT_EQ(run({"update", example(), sqlite}).exitCode, 0) << second.errors.toStdString();
        }
        EXPECT_EQ(sqliteRows(work, "SELECT count(*) FROM rFields"), QStringList({"11"}));
        EXPECT_EQ(sqliteRows(work, "SELECT count(*) FROM adrTypes"), QStringList({"6"}));
        ASSERT_LT(call, 100);
    }
    EXPECT_GT(killed, 1);
}

TEST_F(Program, WhatCheckRefusesChangesNoDatabase) {
    const QString sqliteFile = folder.path("реестр.sqlite");
    const QString sqlite = asEngineer(sqliteFile);
    const PgCluster& pg = PgCluster::instance();
    const PgCluster& users = PgCluster::withPasswords();
    const QString postgres = pgConnection(pg.createDatabase("program_refused"));
    const QString keeper = pgConnection(users.createDatabase("program_refused"));
    // The table renamed and its rights left behind; a relation to a table that is gone.
    QString text = fromAnsi(readFile(example()));
    const QString renamed =
        folder.write("без прав.xml", toAnsi(QString(text).replace(R"(BaseName="PARCELS" FullName="PARCELS")",
                                                                  R"(BaseName="LOTS" FullName="LOTS")")));
    text.remove(QRegularExpression("<TjzTable [^>]*BaseName=\"OWNERS\"[^>]*/>"));
    const QString dangling = folder.write("висячая связь.xml", toAnsi(text));
    const QStringList named[] = {{"TjzRight 1 (rtGrantSelect роли ENGINEERS на «PARCELS») удалён при загрузке",
                                  "TjzRight 7 (rtGrantSelect роли VIEWERS на «PARCELS») удалён при загрузке"},
                                 {"TjzRelation \"PARCELS_OWNERS\" (PARCELS.OWNER_ID -> поле с идентификатором 9"}};
    const QString grants = "SELECT grantee, table_name, privilege_type FROM information_schema.role_table_grants "
                           "WHERE grantee IN ('engineers', 'viewers') ORDER BY 1, 2, 3";
    for (const QString& connection : {sqlite, postgres, keeper}) {
        ASSERT_EQ(run({"generate", example(), connection}).exitCode, 0);
        const PgCluster& server = connection == keeper ? users : pg;
        const auto rights = [&] {
            return connection == sqlite ? sqliteRows(sqliteFile, "SELECT * FROM rRights ORDER BY ID")
                                        : server.rows("program_refused", "SELECT * FROM rrights ORDER BY id");
        };
        const QStringList before = rights();
        const QStringList granted = server.rows("program_refused", grants);
        EXPECT_EQ(granted.isEmpty(), connection == sqlite);
        int which = 0;
        for (const QString& file : {renamed, dangling}) {
            SCOPED_TRACE(file.toStdString());
            for (const QString command : {"generate", "update", "save"}) {
                const ProcessResult refused =
                    run({command, file, command == "save" ? folder.path("сохранён.xml") : connection});
                EXPECT_EQ(refused.exitCode, 1) << command.toStdString();
                for (const QString& line : named[which])
                    EXPECT_THAT(QString::fromUtf8(refused.errors), HasText(line));
            }
            EXPECT_EQ(rights(), before);
            EXPECT_EQ(server.rows("program_refused", grants), granted);
            EXPECT_FALSE(FileExists(folder.path("сохранён.xml")));
            ++which;
        }
    }
}

TEST_F(Program, OnlyAUserWhoseRoleMayChangeTheStructureUpdatesIt) {
    const QString sqliteFile = folder.path("реестр.sqlite");
    const QString sqlite =
        db::ConnectionSettings::parse(sqliteSettings(sqliteFile).connectionString()).connectionString();
    ASSERT_EQ(run({"generate", example(), sqlite}).exitCode, 0);
    const QString file = changed();
    // No name is nobody's: the dictionary has users, and the owner of a SQLite file is none of them.
    const ProcessResult nameless = run({"update", file, sqlite});
    EXPECT_EQ(nameless.exitCode, 1);
    EXPECT_THAT(QString::fromUtf8(nameless.errors), HasText("Не указан пользователь: изменение структуры и прав базы "
                                                            "данных доступно только пользователю словаря"));
    // The viewer's role holds no METAEDIT: the command refuses him as the window does; an engineer's role does.
    const ProcessResult viewer = run({"update", file, sqlite + "User_Name=sidorov;"});
    EXPECT_EQ(viewer.exitCode, 1);
    EXPECT_THAT(QString::fromUtf8(viewer.errors), HasText("Пользователю «sidorov» изменение структуры и прав базы "
                                                          "данных недоступно"));
    EXPECT_EQ(sqliteRows(sqliteFile, "SELECT Title FROM rTables WHERE BaseName = 'PARCELS'"),
              QStringList({"Земельные участки"}));
    const ProcessResult unknown = run({"update", file, sqlite + "User_Name=nobody;"});
    EXPECT_EQ(unknown.exitCode, 1);
    // A locked engineer is refused as the window refuses him.
    sqliteRows(sqliteFile, "UPDATE rUsers SET Locked = '1' WHERE NAME = 'ivanov'");
    const ProcessResult locked = run({"update", file, sqlite + "User_Name=ivanov;"});
    EXPECT_EQ(locked.exitCode, 1);
    EXPECT_THAT(QString::fromUtf8(locked.errors), HasText("Пользователь «ivanov» заблокирован"));
    sqliteRows(sqliteFile, "UPDATE rUsers SET Locked = '0' WHERE NAME = 'ivanov'");
    const ProcessResult engineer = run({"update", file, sqlite + "User_Name=ivanov;"});
    EXPECT_EQ(engineer.exitCode, 0) << engineer.errors.toStdString();
    EXPECT_EQ(sqliteRows(sqliteFile, "SELECT Title FROM rTables WHERE BaseName = 'PARCELS'"), QStringList({"Участки"}));
    // No update leaves the dictionary without an engineer who may change it: the right gone, or its holders locked.
    const QString unchanged = fromAnsi(readFile(file));
    const QString rightless = QString(unchanged).remove(QRegularExpression("<TjzRight [^>]*ID=\"9\"[^>]*/>"));
    const QString allLocked =
        QString(unchanged)
            .replace(QRegularExpression(R"re((BaseName="(ivanov|petrova)"[^>]*)Locked="0")re"), R"re(\1Locked="1")re")
            .replace("Title=\"Участки\"", "Title=\"Заблокированные участки\"");
    for (const QString& text : {rightless, allLocked}) {
        const ProcessResult keeperless =
            run({"update", folder.write("без хранителя.xml", toAnsi(text)), sqlite + "User_Name=ivanov;"});
        EXPECT_EQ(keeperless.exitCode, 1);
        EXPECT_THAT(QString::fromUtf8(keeperless.errors),
                    HasText("В словаре не остаётся пользователя, которому роль даёт функцию METAEDIT"));
    }
    EXPECT_EQ(sqliteRows(sqliteFile, "SELECT count(*) FROM rRights WHERE ID = '9'"), QStringList({"1"}));
    EXPECT_EQ(sqliteRows(sqliteFile, "SELECT Title FROM rTables WHERE BaseName = 'PARCELS'"), QStringList({"Участки"}));

    // A dictionary without users has nobody to tell apart: whoever opens the file keeps its structure.
    const QString lone = folder.path("без пользователей.sqlite");
    const QString loneConnection =
        db::ConnectionSettings::parse(sqliteSettings(lone).connectionString()).connectionString();
    QString text = fromAnsi(readFile(example()));
    text.remove(QRegularExpression("<TjzUser [^>]*/>|<TjzUsersRolesLink [^>]*/>"));
    const QString userless = folder.write("без пользователей.xml", toAnsi(text));
    ASSERT_EQ(run({"generate", userless, loneConnection}).exitCode, 0);
    text.replace("Title=\"Земельные участки\"", "Title=\"Участки\"");
    const ProcessResult anyone = run({"update", folder.write("без пользователей 2.xml", toAnsi(text)), loneConnection});
    EXPECT_EQ(anyone.exitCode, 0) << anyone.errors.toStdString();
    EXPECT_EQ(sqliteRows(lone, "SELECT Title FROM rTables WHERE BaseName = 'PARCELS'"), QStringList({"Участки"}));
}

// On PostgreSQL only the tables' owner, or a role with his privileges, may alter them: a role of the dictionary that
// gives the function does not make the server let its users do so, and the window is told why.
TEST_F(Program, OnPostgreSQLOnlyTheTablesOwnerUpdatesThem) {
    const PgCluster& pg = PgCluster::withPasswords();
    const db::ConnectionSettings keeper = pg.createDatabase("program_owner");
    ASSERT_EQ(run({"generate", example(), pgConnection(keeper)}).exitCode, 0);
    pg.psql("program_owner", {"-c", "ALTER ROLE ivanov PASSWORD 'пароль инженера'"});
    db::ConnectionSettings engineer = keeper;
    engineer.userName = "ivanov";
    engineer.password = "пароль инженера";
    const QString refusal =
        "Пользователю «ivanov» изменение структуры и прав базы данных недоступно: таблицами базы данных владеет роль "
        "«keeper»";
    EXPECT_THAT(db::structureRefusal(*db::openSchema(engineer.connectionString())), HasText(refusal));
    EXPECT_EQ(db::structureRefusal(*db::openSchema(keeper.connectionString())), QString());
    const ProcessResult refused = run({"update", changed(), pgConnection(engineer)});
    EXPECT_EQ(refused.exitCode, 1);
    EXPECT_THAT(QString::fromUtf8(refused.errors), HasText(refusal));
    EXPECT_EQ(pg.rows("program_owner", "SELECT Title FROM rTables WHERE BaseName = 'PARCELS'"),
              QStringList({"Земельные участки"}));
    const ProcessResult owner = run({"update", changed(), pgConnection(keeper)});
    EXPECT_EQ(owner.exitCode, 0) << owner.errors.toStdString();
    EXPECT_EQ(pg.rows("program_owner", "SELECT Title FROM rTables WHERE BaseName = 'PARCELS'"),
              QStringList({"Участки"}));
}

// PostgreSQL folds only the Latin letters of a name written unquoted: a table of Cyrillic letters is found under
// the name it was made with, and its owner is told as any other's.
TEST_F(Program, OnPostgreSQLATableOfCyrillicLettersIsMetUnderItsOwnName) {
    const PgCluster& pg = PgCluster::withPasswords();
    const db::ConnectionSettings keeper = pg.createDatabase("program_cyrillic");
    QString text = fromAnsi(readFile(example()));
    text.replace(R"(BaseName="PARCELS" FullName="PARCELS")", R"(BaseName="Участки" FullName="Участки")");
    text.replace(R"(ObjectFullName="PARCELS")", R"(ObjectFullName="Участки")");
    const QString file = folder.write("участки.xml", toAnsi(text));
    ASSERT_EQ(run({"generate", file, pgConnection(keeper)}).exitCode, 0);
    EXPECT_EQ(pg.rows("program_cyrillic", "SELECT relname FROM pg_class WHERE relname LIKE '%част%'"),
              QStringList({"Участки"}));
    pg.psql("program_cyrillic", {"-c", "DO $$ BEGIN CREATE ROLE program_other NOLOGIN; EXCEPTION WHEN "
                                       "duplicate_object THEN NULL; END $$; ALTER TABLE Участки OWNER TO "
                                       "program_other"});
    const QString refusal = "таблицами базы данных владеет роль «program_other»";
    EXPECT_THAT(db::structureRefusal(*db::openSchema(keeper.connectionString())), HasText(refusal));
    text.replace("Title=\"Земельные участки\"", "Title=\"Участки\"");
    const ProcessResult refused = run({"update", folder.write("участки 2.xml", toAnsi(text)), pgConnection(keeper)});
    EXPECT_EQ(refused.exitCode, 1);
    EXPECT_THAT(QString::fromUtf8(refused.errors), HasText(refusal));
    EXPECT_EQ(pg.rows("program_cyrillic", "SELECT Title FROM rTables WHERE BaseName = 'Участки'"),
              QStringList({"Земельные участки"}));
}

TEST_F(Program, NoCommandHandsOnOrChangesTheRoleItConnectsAs) {
    for (const PgCluster* cluster : {&PgCluster::instance(), &PgCluster::withPasswords()}) {
        const PgCluster& pg = *cluster;
        const db::ConnectionSettings settings = pg.createDatabase("program_keeper");
        const QString keeper = settings.userName;
        SCOPED_TRACE(keeper.toStdString());
        // A role the keeper is a member of is his as well: handing it on hands on his rights.
        pg.psql("program_keeper", {"-c", Format("DO $$ BEGIN CREATE ROLE program_keepers NOLOGIN; EXCEPTION WHEN "
                                                "duplicate_object THEN NULL; END $$; GRANT program_keepers TO %s",
                                                keeper)});
        const QString clean = fromAnsi(readFile(example()));
        struct Case {
            const char* what;
            QString text;
            QString refusal;
        };
        QString lockedKeeper = clean;
        lockedKeeper.replace(QRegularExpression(R"(BaseName="sidorov"([^>]*)Locked="0")"),
                             Format(R"(BaseName="%s"\1Locked="1")", keeper));
        QString keeperRole = clean;
        keeperRole.replace(R"(BaseName="VIEWERS")", Format(R"(BaseName="%s")", keeper));
        QString groupRole = clean;
        groupRole.replace(R"(BaseName="VIEWERS")", R"(BaseName="program_keepers")");
        // Roles of the server that are another's: a keeper who owns a database of his own, a superuser, and the
        // role that another database's dictionary made and granted rights in it.
        for (const char* role : {"program_other LOGIN", "program_admin SUPERUSER NOLOGIN", "program_neighbours"})
            pg.rows("kivo",
                    Format("DO $$ BEGIN CREATE ROLE %s; EXCEPTION WHEN duplicate_object THEN NULL; END $$", role));
        pg.rows("kivo", "DROP DATABASE IF EXISTS program_other");
        pg.rows("kivo", "CREATE DATABASE program_other OWNER program_other");
        pg.psql("program_other", {"-c", "SET ROLE program_other; CREATE TABLE registry (id integer); GRANT SELECT "
                                        "ON registry TO program_neighbours"});
        const auto viewersAs = [&](const QString& name) {
            return QString(clean).replace(R"(BaseName="VIEWERS")", Format(R"(BaseName="%s")", name));
        };
        const std::vector<Case> cases{
            {"a locked user named like the keeper", lockedKeeper,
             Format("TjzUser \"%s\", свойство BaseName: так называется роль «%s», под которой соединение работает с "
                    "сервером",
                    keeper, keeper)},
            {"a role named like the keeper", keeperRole,
             Format("TjzRole \"%s\", свойство BaseName: так называется роль «%s», под которой", keeper, keeper)},
            {"a role the keeper is a member of", groupRole,
             Format("TjzRole \"program_keepers\", свойство BaseName: так называется роль «program_keepers», в "
                    "которую входит роль соединения «%s»",
                    keeper)},
            {"a role named like another login of the server", viewersAs("program_other"),
             "TjzRole \"program_other\", свойство BaseName: так называется роль «program_other», которой принадлежит "
             "база данных «program_other»"},
            {"a role named like a superuser", viewersAs("program_admin"),
             "TjzRole \"program_admin\", свойство BaseName: так называется роль «program_admin», суперпользователь "
             "сервера"},
            {"a role of another database's dictionary", viewersAs("program_neighbours"),
             "TjzRole \"program_neighbours\", свойство BaseName: так называется роль «program_neighbours», у которой "
             "есть права в базе данных «program_other» (её владелец «program_other»)"}};
        for (const Case& one : cases) {
            SCOPED_TRACE(one.what);
            const QString file = folder.write("хранитель.xml", toAnsi(one.text));
            // The file alone is a sound dictionary: only the server tells whose role it names.
            EXPECT_EQ(run({"check", file}).exitCode, 0);
            for (const QStringList& command : {QStringList{"check", file, pgConnection(settings)},
                                               QStringList{"generate", file, pgConnection(settings)}}) {
                const ProcessResult refused = run(command);
                EXPECT_EQ(refused.exitCode, 1) << command[0].toStdString();
                EXPECT_THAT(QString::fromUtf8(refused.errors), HasText(one.refusal));
            }
            EXPECT_EQ(pg.rows("program_keeper", "SELECT count(*) FROM pg_tables WHERE tablename = 'parcels'"),
                      QStringList({"0"}));
            // Nobody of the dictionary became a member of the role the file names.
            const QString named = QRegularExpression(R"re(«([^»]*)»)re").match(one.refusal).captured(1);
            EXPECT_EQ(pg.rows("program_keeper",
                              Format("SELECT rolname FROM pg_roles WHERE rolname IN ('ivanov', 'petrova', 'sidorov') "
                                     "AND pg_has_role(rolname, '%s', 'MEMBER')",
                                     named)),
                      QStringList());
        }
        ASSERT_EQ(run({"generate", example(), pgConnection(settings)}).exitCode, 0);
        const QString file = folder.write("хранитель.xml", toAnsi(keeperRole));
        const ProcessResult refused = run({"update", file, pgConnection(settings)});
        EXPECT_EQ(refused.exitCode, 1);
        EXPECT_THAT(QString::fromUtf8(refused.errors), HasText("База данных не изменена."));
        // A script run past the check (a save of the window) hands the keeper's roles to nobody either.
        auto named = schema::TjzSchema::createSchema(schema::TjzSchemaWorkMode::wmSystem);
        named->OpenFile(folder.write(
            "группа.xml", toAnsi(groupRole.replace(R"(BaseName="ENGINEERS")", Format(R"(BaseName="%s")", keeper)))));
        db::ConnectionSettings real = pg.createDatabase("program_keeper_script");
        real.realMode = true;
        db::generateSchema(*named, real);
        EXPECT_EQ(pg.rows("program_keeper",
                          Format("SELECT rolname FROM pg_roles WHERE rolname IN ('ivanov', 'petrova', 'sidorov') AND "
                                 "(pg_has_role(rolname, '%s', 'MEMBER') OR pg_has_role(rolname, 'program_keepers', "
                                 "'MEMBER'))",
                                 keeper)),
                  QStringList());
        EXPECT_EQ(pg.rows("program_keeper", Format("SELECT rolcanlogin FROM pg_roles WHERE rolname = '%s'", keeper)),
                  QStringList({"t"}));
        // He still logs in as he did, with his password where the server asks for one.
        db::ConnectionSettings again = settings;
        again.realMode = false;
        EXPECT_NO_THROW(db::Connection{again});
    }
    QString text = fromAnsi(readFile(example()));
    // The roles the server keeps for itself are refused before anything is written.
    text.replace(R"(BaseName="VIEWERS")", R"(BaseName="pg_viewers")");
    const ProcessResult reserved = run({"check", folder.write("pg.xml", toAnsi(text))});
    EXPECT_EQ(reserved.exitCode, 1);
    EXPECT_THAT(QString::fromUtf8(reserved.errors), HasText("TjzRole \"pg_viewers\", свойство BaseName: имя "
                                                            "\"pg_viewers\" сервер оставляет за собой"));
}

// PostgreSQL folds only the Latin letters of a name: a user of Cyrillic ones logs in under his name as written.
TEST_F(Program, AUserOfCyrillicLettersLogsInUnderHisName) {
    const PgCluster& pg = PgCluster::instance();
    const db::ConnectionSettings settings = pg.createDatabase("program_cyrillic");
    QString text = fromAnsi(readFile(example()));
    text.replace(R"(BaseName="sidorov")", R"(BaseName="Сидоров_Пётр")");
    const QString file = folder.write("кириллица.xml", toAnsi(text));
    ASSERT_EQ(run({"generate", file, pgConnection(settings)}).exitCode, 0);
    EXPECT_EQ(pg.rows("program_cyrillic", "SELECT rolname FROM pg_roles WHERE rolname ILIKE 'Сидоров%'"),
              QStringList({"Сидоров_Пётр"}));
    db::ConnectionSettings as = settings;
    as.userName = "Сидоров_Пётр";
    as.realMode = false;
    db::Connection connection(as);
    QSqlQuery read = connection.select("SELECT count(*) FROM OWNERS");
    EXPECT_TRUE(read.next());
}

/// The unique keys of a table as the server has them, "p:" for the primary key and "u:" for a unique index, each
/// with its columns in order, in upper case.
QStringList serverKeys(const QString& connection, const QString& file, const PgCluster& pg, const QString& database,
                       const QString& table) {
    const QStringList rows =
        file.isEmpty()
            ? pg.rows(database,
                      QString("SELECT 'p:' || string_agg(a.attname, ',' ORDER BY array_position(c.conkey, a.attnum)) "
                              "FROM pg_constraint c JOIN pg_attribute a ON a.attrelid = c.conrelid AND a.attnum = "
                              "ANY (c.conkey) WHERE c.conrelid = '%1'::regclass AND c.contype = 'p' GROUP BY c.oid "
                              "UNION ALL SELECT 'u:' || string_agg(a.attname, ',' ORDER BY array_position(i.indkey, "
                              "a.attnum)) FROM pg_index i JOIN pg_attribute a ON a.attrelid = i.indrelid AND a.attnum "
                              "= ANY (i.indkey) WHERE i.indrelid = '%1'::regclass AND i.indisunique AND NOT "
                              "i.indisprimary GROUP BY i.indexrelid ORDER BY 1")
                          .arg(table))
            : sqliteRows(file, QString("SELECT 'p:' || group_concat(name, ',') FROM (SELECT name FROM "
                                       "pragma_table_info('%1') WHERE pk > 0 ORDER BY pk) UNION ALL SELECT 'u:' || "
                                       "group_concat(name, ',') FROM (SELECT il.name AS ix, ii.name FROM "
                                       "pragma_index_list('%1') il JOIN pragma_index_info(il.name) ii WHERE "
                                       "il.\"unique\" = 1 AND il.origin <> 'pk' ORDER BY il.name, ii.seqno) GROUP BY "
                                       "ix ORDER BY 1")
                                   .arg(table));
    (void)connection;
    QStringList keys;
    for (const QString& row : rows)
        if (row != "p:" && !row.isEmpty())
            keys << row.toUpper();
    return keys;
}

/// The same keys as the dictionary stored in the database says them.
QStringList dictionaryKeys(const QString& file, const PgCluster& pg, const QString& database, const QString& table) {
    const QString sql =
        QString("SELECT CASE WHEN i.IndexType = 'itPrimary' THEN 'p:' ELSE 'u:' END || %1 FROM rIndexes i JOIN "
                "rIndexLink l ON l.INDEX_ID = i.ID JOIN rFields f ON f.ID = l.FIELD_ID JOIN rTables t ON t.ID = "
                "i.TableID WHERE t.BaseName = '%2' AND (i.IndexType = 'itPrimary' OR i.Unique_ = '1') GROUP BY "
                "i.ID, i.IndexType ORDER BY 1")
            .arg(file.isEmpty() ? QString("string_agg(f.BaseName, ',' ORDER BY l.SEQ_NO)")
                                : QString("group_concat(f.BaseName, ',')"),
                 table);
    QStringList keys;
    for (const QString& row : file.isEmpty() ? pg.rows(database, sql) : sqliteRows(file, sql))
        keys << row.toUpper();
    return keys;
}

// What the dictionary says of a table's keys is what the table has: a moved primary key and a new unique index are
// made on the server, or the update is refused whole, naming the rows that stand in the way, and nothing changes.
TEST_F(Program, AKeyTheDictionaryMovesOrAddsIsMadeOnTheServerOrRefusedWhole) {
    const QString clean = fromAnsi(readFile(example()));
    const auto primaryOn = [](QString text, const QString& field) {
        return text.replace(QRegularExpression(R"re((BaseName="OWNERS_pk"[^>]*>\s*<fld id=)"9")re"),
                            Format(R"re(\1"%s")re", field));
    };
    const auto withoutRelation = [](QString text) {
        return text.remove(QRegularExpression("<TjzRelation [^>]*ID=\"1\"[^>]*/>"));
    };
    const auto uniqueOn = [](QString text, const QString& id, const QString& name, const QString& field) {
        return text.replace(QRegularExpression(R"((BaseName="OWNERS_pk"[^>]*>\s*<fld [^>]*/>\s*</TjzIndex>))"),
                            Format(R"(\1<TjzIndex Name="" Tag="0" ID="%s" BaseName="%s" TableID="2" )"
                                   R"(IndexType="itIndex" Unique="1" Clustered="0" FillFactor="0">)"
                                   R"(<fld id="%s" order="soAsc" /></TjzIndex>)",
                                   id, name, field));
    };
    struct Case {
        const char* what;
        QString text;
        QStringList owners; ///< rows of OWNERS: ID, NAME, INN
        QStringList made;   ///< the keys afterwards; empty: refused, and the keys stay as they were
        QStringList refusal;
    };
    const QStringList twoIvanovs{"1, 'Иванов', '7701000001'", "2, 'Иванов', '7701000002'", "3, 'Петров', NULL"};
    const QStringList distinct{"1, 'Иванов', '7701000001'", "2, 'Петров', '7701000001'", "3, 'Сидоров', NULL"};
    const std::vector<Case> cases{
        {"the primary key moved to names that repeat",
         withoutRelation(primaryOn(clean, "10")),
         twoIvanovs,
         {},
         {"Первичный ключ OWNERS_pk (NAME) таблицы OWNERS: значение NAME «Иванов» повторяется (строк: 2)."}},
        {"the primary key moved to a column with empty values",
         withoutRelation(primaryOn(clean, "11")),
         distinct,
         {},
         {"Первичный ключ OWNERS_pk (INN) таблицы OWNERS: строк без значения ключа (INN): 1",
          "значение INN «7701000001» повторяется (строк: 2)."}},
        {"the primary key moved from under a relation",
         primaryOn(clean, "10"),
         distinct,
         {},
         {"Связь PARCELS_OWNERS (PARCELS.OWNER_ID -> OWNERS.ID): с новым первичным ключом таблицы OWNERS поле ID "
          "не ключ и не уникальный индекс"}},
        {"the primary key moved to distinct names", withoutRelation(primaryOn(clean, "10")), distinct, {"P:NAME"}, {}},
        {"the primary key moved, the relation kept on a unique index",
         uniqueOn(primaryOn(clean, "10"), "5", "OWNERS_id", "9"),
         distinct,
         {"P:NAME", "U:ID"},
         {}},
        {"a unique index over values that repeat",
         uniqueOn(clean, "4", "OWNERS_inn", "11"),
         distinct,
         {},
         {"Уникальный индекс OWNERS_inn (INN) таблицы OWNERS: значение INN «7701000001» повторяется (строк: 2)."}},
        {"a unique index over distinct values",
         uniqueOn(clean, "4", "OWNERS_inn", "11"),
         twoIvanovs,
         {"P:ID", "U:INN"},
         {}}};
    const PgCluster& pg = PgCluster::withPasswords();
    for (const Case& one : cases) {
        SCOPED_TRACE(one.what);
        const QString file = folder.write("ключи.xml", toAnsi(one.text));
        const QString sqliteFile = folder.path("ключи.sqlite");
        QFile::remove(sqliteFile);
        for (const QString& database : {sqliteFile, QString()}) {
            SCOPED_TRACE(database.isEmpty() ? "PostgreSQL" : "SQLite");
            const QString connection =
                database.isEmpty() ? pgConnection(pg.createDatabase("program_keys")) : asEngineer(sqliteFile);
            ASSERT_EQ(run({"generate", example(), connection}).exitCode, 0);
            const QString insert = "INSERT INTO OWNERS (ID, NAME, INN) VALUES (" + one.owners.join("), (") + ")";
            if (database.isEmpty())
                pg.rows("program_keys", insert);
            else
                sqliteRows(sqliteFile, insert);
            const QStringList before = serverKeys(connection, database, pg, "program_keys", "OWNERS");
            ASSERT_EQ(before, QStringList({"P:ID"}));
            ASSERT_EQ(dictionaryKeys(database, pg, "program_keys", "OWNERS"), before);
            const ProcessResult updated = run({"update", file, connection});
            const QStringList after = serverKeys(connection, database, pg, "program_keys", "OWNERS");
            EXPECT_EQ(dictionaryKeys(database, pg, "program_keys", "OWNERS"), after);
            if (one.made.isEmpty()) {
                EXPECT_EQ(updated.exitCode, 1);
                for (const QString& line : one.refusal)
                    EXPECT_THAT(QString::fromUtf8(updated.errors), HasText(line));
                EXPECT_THAT(QString::fromUtf8(updated.errors), HasText("База данных не изменена"));
                EXPECT_EQ(after, before);
            } else {
                EXPECT_EQ(updated.exitCode, 0) << updated.errors.toStdString();
                EXPECT_EQ(after, one.made);
            }
            const QString count = "SELECT count(*) FROM OWNERS";
            EXPECT_EQ(database.isEmpty() ? pg.rows("program_keys", count) : sqliteRows(sqliteFile, count),
                      QStringList({"3"}));
            // A kept relation holds on the server as before.
            if (one.text.contains("PARCELS_OWNERS") && database.isEmpty()) {
                EXPECT_EQ(pg.rows("program_keys", "SELECT conname FROM pg_constraint WHERE contype = 'f'"),
                          QStringList({"parcels_owners"}));
            }
        }
    }
}

// Two keepers update one database at once: the later update is planned from what the earlier one left, so that the
// tables and the dictionary agree afterwards, whichever dictionary they then hold.
TEST_F(Program, AnUpdateIsPlannedFromWhatAnUpdateBeforeItLeft) {
    const QString sqliteFile = folder.path("реестр.sqlite");
    const PgCluster& pg = PgCluster::withPasswords();
    const db::ConnectionSettings keeper = pg.createDatabase("program_race");
    QString text = fromAnsi(readFile(example()));
    const QString file =
        folder.write("участки.xml", toAnsi(text.replace("Title=\"Земельные участки\"", "Title=\"Участки\"")));
    // The other keeper's update: a field PHONE in the table and in the dictionary.
    const QStringList phone{"ALTER TABLE OWNERS ADD COLUMN PHONE varchar(20)",
                            "CREATE TEMP TABLE phone AS SELECT * FROM rFields WHERE BaseName = 'INN'",
                            "UPDATE phone SET ID = '12', BaseName = 'PHONE', Title = 'Телефон', SEQ_NO = (SELECT "
                            "MAX(SEQ_NO) + 1 FROM rFields)",
                            "INSERT INTO rFields SELECT * FROM phone"};
    for (const QString& connection : {asEngineer(sqliteFile), pgConnection(keeper)}) {
        const bool sqlite = connection.contains("SQLite");
        SCOPED_TRACE(sqlite ? "SQLite" : "PostgreSQL");
        const auto rows = [&](const QString& sql) {
            return sqlite ? sqliteRows(sqliteFile, sql) : pg.rows("program_race", sql);
        };
        ASSERT_EQ(run({"generate", example(), connection}).exitCode, 0);
        db::Connection other(db::ConnectionSettings::parse(connection));
        other.beginSchemaChange();
        for (const QString& statement : phone)
            other.exec(statement);
        QProcess later;
        later.setProcessChannelMode(QProcess::SeparateChannels);
        later.start(productPath("vrKivoDictionary"), {"update", file, connection});
        ASSERT_TRUE(later.waitForStarted());
        // The later update has read the dictionary and waits for the earlier one to end.
        if (sqlite) {
            QThread::sleep(2);
        } else {
            for (int i = 0; i < 200 && pg.rows("program_race",
                                               "SELECT count(*) FROM pg_stat_activity WHERE datname "
                                               "= 'program_race' AND wait_event_type = 'Lock'") == QStringList({"0"});
                 ++i)
                QThread::msleep(100);
        }
        other.commitSchemaChange();
        ASSERT_TRUE(later.waitForFinished(60000));
        EXPECT_EQ(later.exitCode(), 0) << later.readAllStandardError().toStdString();
        const QStringList columns = rows(sqlite ? "SELECT upper(name) FROM pragma_table_info('OWNERS') ORDER BY 1"
                                                : "SELECT upper(column_name) FROM information_schema.columns WHERE "
                                                  "table_name = 'owners' ORDER BY 1");
        EXPECT_EQ(columns, QStringList({"ID", "INN", "NAME"}));
        EXPECT_EQ(rows("SELECT upper(f.BaseName) FROM rFields f JOIN rTables t ON t.ID = f.Table_ID WHERE "
                       "t.BaseName = 'OWNERS' ORDER BY 1"),
                  columns);
        EXPECT_EQ(rows("SELECT Title FROM rTables WHERE BaseName = 'PARCELS'"), QStringList({"Участки"}));
    }
}

TEST_F(Program, AnUpdateDropsDataOnlyWhenTheUserSaysSo) {
    const QString sqliteFile = folder.path("реестр.sqlite");
    const QString sqlite = asEngineer(sqliteFile);
    ASSERT_EQ(run({"generate", example(), sqlite}).exitCode, 0);
    sqliteRows(sqliteFile, "INSERT INTO OWNERS (ID, NAME, INN) VALUES (1, 'Иванов', '7701234567')");
    // The field INN under a new key is another field: the old one would go with its value.
    QString text = fromAnsi(readFile(example()));
    text.replace("<TjzField Name=\"\" Tag=\"0\" ID=\"11\" BaseName=\"INN\"",
                 "<TjzField Name=\"\" Tag=\"0\" ID=\"12\" BaseName=\"TAXNUM\"");
    text.replace("DetailFields=\"NAME,INN\"", "DetailFields=\"NAME,TAXNUM\"");
    const QString file = folder.write("другое поле.xml", toAnsi(text));
    const ProcessResult refused = run({"update", file, sqlite});
    EXPECT_EQ(refused.exitCode, 1);
    EXPECT_TRUE(QString::fromUtf8(refused.errors).contains("поле OWNERS.INN со значениями (1)"))
        << refused.errors.toStdString();
    EXPECT_EQ(sqliteRows(sqliteFile, "SELECT INN FROM OWNERS"), QStringList({"7701234567"}));
    const ProcessResult dropped = run({"update", file, sqlite, "--drop-data"});
    EXPECT_EQ(dropped.exitCode, 0) << dropped.errors.toStdString();
    EXPECT_EQ(sqliteRows(sqliteFile, "SELECT count(*) FROM pragma_table_info('OWNERS') WHERE name = 'INN'"),
              QStringList({"0"}));
    EXPECT_EQ(sqliteRows(sqliteFile, "SELECT NAME FROM OWNERS"), QStringList({"Иванов"}));
    // A file that opened with read errors writes nothing.
    text.replace("DataType=\"fdString\" FieldModeID=\"5\"", "DataType=\"fdStrin\" FieldModeID=\"5\"");
    const ProcessResult misspelt = run({"update", folder.write("опечатка.xml", toAnsi(text)), sqlite});
    EXPECT_EQ(misspelt.exitCode, 1);
    EXPECT_TRUE(QString::fromUtf8(misspelt.errors).contains("База данных не изменена"))
        << misspelt.errors.toStdString();
    EXPECT_EQ(sqliteRows(sqliteFile, "SELECT type FROM pragma_table_info('OWNERS') WHERE name = 'NAME'"),
              QStringList({"varchar(255)"}));
}

TEST_F(Program, LoadSaysWhichValuesAFileCannotHold) {
    const QString sqliteFile = folder.path("реестр.sqlite");
    const QString sqlite = asEngineer(sqliteFile);
    ASSERT_EQ(run({"generate", example(), sqlite}).exitCode, 0);
    sqliteRows(sqliteFile, "UPDATE rTables SET Hint = 'звонок' || char(7) WHERE BaseName = 'OWNERS'");
    const ProcessResult loaded = run({"load", sqlite, folder.path("загружен.xml")});
    EXPECT_EQ(loaded.exitCode, 1);
    EXPECT_TRUE(QString::fromUtf8(loaded.errors).contains("TjzTable \"OWNERS\", свойство Hint: управляющие символы"))
        << loaded.errors.toStdString();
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
