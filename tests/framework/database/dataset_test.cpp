#include "framework/core/errors.h"
#include "framework/core/files.h"
#include "framework/database/connection.h"
#include "framework/database/dataset.h"
#include "tests/framework/database/servers.h"
#include "tests/support/test.h"

#include <QDateTime>

#include <ctime>

namespace kivo::test {
namespace {

/// The owners of one database on each server, written and looked at by another client as well as by the data set.
struct Server {
    QString name;
    db::ConnectionSettings settings;
    /// The server's own text of a query's rows, read by its own tool.
    std::function<QStringList(const QString&)> rows;
};

std::vector<Server> servers(const TempFolder& folder, const QString& name) {
    const QString file = folder.path(name + ".sqlite");
    const PgCluster& pg = PgCluster::instance();
    const db::ConnectionSettings server = pg.createDatabase("dataset_" + name);
    std::vector<Server> made{
        {"SQLite", sqliteSettings(file), [file](const QString& sql) { return sqliteRows(file, sql); }},
        {"PostgreSQL", server, [&pg, server](const QString& sql) { return pg.rows(server.database, sql); }}};
    for (const Server& each : made) {
        const bool sqlite = each.settings.dbms == db::Dbms::SQLite;
        db::Connection other(each.settings);
        other.exec(QString("CREATE TABLE OWNERS (ID integer PRIMARY KEY, NAME varchar(255) NOT NULL, INN varchar(12), "
                           "NOTE text, REGISTERED %1, SHARE numeric(21,2), AREA %2, ZONED %3)")
                       .arg(sqlite ? "datetime" : "timestamp", sqlite ? "real" : "double precision",
                            sqlite ? "datetime" : "timestamptz"));
        other.exec("INSERT INTO OWNERS (ID, NAME, INN, NOTE) VALUES (1, 'Иванов', '7701000000', 'первый'), "
                   "(2, 'Петров', '7702000000', NULL), (3, 'Сидоров', '7703000000', ?)",
                   {QString(40003, QChar(0x0416))});
    }
    return made;
}

db::DataSet owners(db::Connection& connection) {
    db::DataSet set;
    set.open(connection, "SELECT ID, NAME, INN, NOTE, REGISTERED, SHARE, AREA, ZONED FROM OWNERS ORDER BY ID");
    // The server folds the names; the dictionary would give the captions.
    for (int i = 0; i < set.fieldCount(); ++i)
        set.field(i).caption = set.field(i).name.toUpper();
    return set;
}

/// The message of the refused save; empty when it was written.
QString refusal(db::DataSet& set, db::Connection& connection) {
    try {
        set.post(connection, "OWNERS", "ID");
        return {};
    } catch (const EgxException& error) {
        return error.message();
    }
}

const QString everyRow = "SELECT ID, NAME, INN, length(NOTE) FROM OWNERS ORDER BY ID";

TEST(DataSetSave, OnlyTheCellsChangedAreWrittenInTheRowAsRead) {
    PrivateHome home;
    TempFolder folder;
    for (const Server& server : servers(folder, "cells")) {
        SCOPED_TRACE(server.name.toStdString());
        db::Connection connection(server.settings);
        db::Connection keeper(server.settings);
        db::DataSet set = owners(connection);
        const int name = set.fieldIndex("NAME");
        const int inn = set.fieldIndex("INN");

        // Another keeper's INN stays under this user's new name.
        keeper.exec("UPDATE OWNERS SET INN = '9999999999' WHERE ID = 3");
        set.setValue(2, name, "Сидоров и сыновья");
        EXPECT_EQ(refusal(set, connection), "");
        EXPECT_EQ(server.rows(everyRow), QStringList({"1|Иванов|7701000000|6", "2|Петров|7702000000|",
                                                      "3|Сидоров и сыновья|9999999999|40003"}));
        EXPECT_EQ(set.text(2, inn), "9999999999") << "the saved row is read again";

        // A cell that another changed after it was read: the row is refused by row and column, nothing is written,
        // and what was typed stays to be saved again.
        keeper.exec("UPDATE OWNERS SET INN = '1111111111' WHERE ID = 2");
        set.setValue(0, name, "Иванова");
        set.setValue(1, inn, "2222222222");
        EXPECT_EQ(refusal(set, connection),
                  "Строка 2 (ключ 2): после чтения другой пользователь изменил значение поля «INN». Прочитайте строки "
                  "заново и внесите изменение снова.");
        EXPECT_TRUE(set.pending());
        EXPECT_EQ(set.failedRow(), 1);
        EXPECT_EQ(server.rows("SELECT NAME, INN FROM OWNERS WHERE ID IN (1, 2) ORDER BY ID"),
                  QStringList({"Иванов|7701000000", "Петров|1111111111"}));

        // A row that another deleted is told so.
        db::DataSet gone = owners(connection);
        keeper.exec("DELETE FROM OWNERS WHERE ID = 1");
        gone.setValue(0, name, "Никто");
        EXPECT_TRUE(refusal(gone, connection).startsWith("Строка 1 (ключ 1): строки с ключом 1 больше нет в таблице"));
        EXPECT_EQ(server.rows("SELECT count(*) FROM OWNERS"), QStringList{"2"});
    }
}

TEST(DataSetSave, AKeyTypedAnewMovesItsRowAloneOrIsRefusedWhenTaken) {
    PrivateHome home;
    TempFolder folder;
    for (const Server& server : servers(folder, "keys")) {
        SCOPED_TRACE(server.name.toStdString());
        db::Connection connection(server.settings);
        const QStringList before = server.rows(everyRow);

        struct Case {
            int row;
            QVariant key;
            QString refused;
            QStringList after;
        };
        const Case cases[] = {
            {1, 3, "Строка 2 (ключ 2): ключ 3 уже есть у другой строки таблицы.", before},
            {0, QVariant(), "Строка 1 (ключ 1): не заполнено ключевое поле «ID».", before},
            {0, 99, "", {"2|Петров|7702000000|", "3|Сидоров|7703000000|40003", "99|Иванов|7701000000|6"}},
        };
        for (const Case& each : cases) {
            db::DataSet set = owners(connection);
            set.setValue(each.row, set.fieldIndex("ID"), each.key);
            EXPECT_EQ(refusal(set, connection), each.refused) << each.key.toString().toStdString();
            EXPECT_EQ(server.rows(everyRow), each.after) << each.key.toString().toStdString();
        }

        // Where the table's key is not unique, a save that would change several rows changes none.
        db::Connection(server.settings).exec("CREATE TABLE TWINS (NAME varchar(20), INN varchar(12))");
        db::Connection(server.settings)
            .exec("INSERT INTO TWINS VALUES ('Иванов', '1'), ('Иванов', '2'), ('Петров', '3')");
        db::DataSet twins;
        twins.open(connection, "SELECT NAME, INN FROM TWINS ORDER BY INN");
        twins.setValue(0, 0, "Сидоров");
        try {
            twins.post(connection, "TWINS", "NAME");
            ADD_FAILURE() << "two rows were written as one";
        } catch (const EgxException& error) {
            EXPECT_TRUE(error.message().contains("есть у нескольких строк таблицы (2)")) << error.what();
        }
        EXPECT_EQ(server.rows("SELECT NAME FROM TWINS ORDER BY INN"), QStringList({"Иванов", "Иванов", "Петров"}));
    }
}

/// The client in another zone than the server, for the length of a test.
class ClientZone {
public:
    explicit ClientZone(const char* zone) : old_(qgetenv("TZ")), had_(qEnvironmentVariableIsSet("TZ")) {
        qputenv("TZ", zone);
        tzset();
    }
    ~ClientZone() {
        if (had_)
            qputenv("TZ", old_);
        else
            qunsetenv("TZ");
        tzset();
    }

private:
    QByteArray old_;
    bool had_;
};

TEST(DataSetSave, ValuesKeepTheServersPrecisionThroughSavesInAnotherZone) {
    PrivateHome home;
    TempFolder folder;
    ClientZone moscow("Europe/Moscow");
    for (const Server& server : servers(folder, "values")) {
        SCOPED_TRACE(server.name.toStdString());
        const bool pg = server.settings.dbms == db::Dbms::PostgreSQL;
        db::Connection(server.settings)
            .exec("UPDATE OWNERS SET REGISTERED = '2020-06-01 10:00:00.123456', SHARE = 12345678901234567.89, "
                  "AREA = 0.1, ZONED = '2020-06-01 10:00:00.123456+00' WHERE ID = 1");
        const QString stored = "SELECT REGISTERED, SHARE, AREA, ZONED FROM OWNERS WHERE ID = 1";
        const QStringList before = server.rows(stored);
        if (pg) {
            EXPECT_EQ(before.value(0).section('|', 0, 2), "2020-06-01 10:00:00.123456|12345678901234567.89|0.1");
        }

        db::Connection connection(server.settings);
        for (int save = 0; save < 10; ++save) {
            db::DataSet set = owners(connection);
            set.setValue(0, set.fieldIndex("NAME"), QString("Иванов %1").arg(save));
            ASSERT_EQ(refusal(set, connection), "");
        }
        EXPECT_EQ(server.rows(stored), before);

        // Shown as the server has them, and written back as typed or as the client's own time.
        db::DataSet set = owners(connection);
        if (pg) {
            EXPECT_EQ(set.value(0, set.fieldIndex("REGISTERED")).toString(), "2020-06-01 10:00:00.123456");
            EXPECT_EQ(set.value(0, set.fieldIndex("SHARE")).toString(), "12345678901234567.89");
            db::DataSet commented;
            commented.open(connection, "SELECT REGISTERED FROM OWNERS WHERE ID = ? -- the first owner", {1});
            EXPECT_EQ(commented.value(0, 0).toString(), "2020-06-01 10:00:00.123456");
            // A time with its zone, in the client's.
            EXPECT_EQ(set.value(0, set.fieldIndex("ZONED")).toString(), "2020-06-01 13:00:00.123456+03");
        }
        EXPECT_EQ(set.text(1, set.fieldIndex("SHARE")), "") << "a null number is no zero";
        struct Case {
            const char* column;
            QVariant typed;
            QString stored;
        };
        const Case cases[] = {
            {"REGISTERED", "2021-01-02 03:04:05.654321", "2021-01-02 03:04:05.654321"},
            {"REGISTERED", QDateTime({2021, 1, 2}, {3, 4, 5, 654}), pg ? "2021-01-02 03:04:05.654" : ""},
            // Typed as dates are written here, day first, whatever order the server's own setting reads.
            {"REGISTERED", "01.06.2020 10:00", pg ? "2020-06-01 10:00:00" : ""},
            {"SHARE", "98765432109876543.21", pg ? "98765432109876543.21" : ""},
        };
        for (const Case& each : cases) {
            db::DataSet typed = owners(connection);
            typed.setValue(0, typed.fieldIndex(each.column), each.typed);
            ASSERT_EQ(refusal(typed, connection), "");
            if (!each.stored.isEmpty()) {
                EXPECT_EQ(server.rows(QString("SELECT %1 FROM OWNERS WHERE ID = 1").arg(each.column)),
                          QStringList{each.stored})
                    << each.column;
            }
        }
    }
}

TEST(DataSetSave, NewRowsNameTheirRowWhenRefusedAndOneCanBeDropped) {
    PrivateHome home;
    TempFolder folder;
    for (const Server& server : servers(folder, "new")) {
        SCOPED_TRACE(server.name.toStdString());
        db::Connection connection(server.settings);
        db::DataSet set = owners(connection);
        EXPECT_EQ(set.largestInteger(0), 3);
        set.appendRow({4, "Новиков"});
        set.appendRow({3, "Дубль"});
        set.appendRow({5, QVariant()});
        EXPECT_EQ(set.largestInteger(0), 5);
        EXPECT_EQ(refusal(set, connection), "Новая строка 5: ключ 3 уже есть у другой строки таблицы.");
        EXPECT_EQ(set.failedRow(), 4);
        EXPECT_EQ(server.rows("SELECT count(*) FROM OWNERS"), QStringList{"3"});

        // The refused row goes alone; a row read from the table cannot be dropped so.
        EXPECT_FALSE(set.dropNewRow(0));
        EXPECT_TRUE(set.dropNewRow(4));
        EXPECT_TRUE(refusal(set, connection).startsWith("Новая строка 5: Ошибка SQL:"));
        set.setValue(4, set.fieldIndex("NAME"), "Пятый");
        EXPECT_EQ(refusal(set, connection), "");
        EXPECT_EQ(server.rows("SELECT ID, NAME FROM OWNERS WHERE ID > 3 ORDER BY ID"),
                  QStringList({"4|Новиков", "5|Пятый"}));
    }
}

} // namespace
} // namespace kivo::test
