#include "bench/support/measure.h"
#include "framework/core/files.h"
#include "framework/core/text.h"
#include "framework/database/dataset.h"
#include "framework/database/generate.h"
#include "framework/schema/objects/schema.h"
#include "tests/framework/database/servers.h"

#include <QCoreApplication>

using namespace kivo;

namespace {

/// A schema file of `count` tables, each with a key, a name, a number and a date, and a reference to the one before.
QString manyTables(const test::TempFolder& folder, int count) {
    QString tables, fields, indices, relations;
    for (int t = 1; t <= count; ++t) {
        tables += Format("<TjzTable Name=\"\" Tag=\"0\" PackageID=\"-1\" BaseName=\"T%d\" FullName=\"T%d\" ID=\"%d\" "
                         "Title=\"Таблица %d\" AspectID=\"1\" Visible=\"1\" />\n",
                         t, t, t, t);
        const int f = (t - 1) * 4;
        const char* types[] = {"fdInteger", "fdString", "fdFloat", "fdDate"};
        const char* names[] = {"ID", "NAME", "AMOUNT", "MADE"};
        for (int i = 0; i < 4; ++i)
            fields += Format("<TjzField Name=\"\" Tag=\"0\" ID=\"%d\" BaseName=\"%s\" Title=\"%s\" DataType=\"%s\" "
                             "Length=\"100\" Allownull=\"%d\" TableID=\"%d\" />\n",
                             f + i + 1, QString(names[i]), QString(names[i]), QString(types[i]), i == 0 ? 0 : 1, t);
        fields += Format("<TjzField Name=\"\" Tag=\"0\" ID=\"%d\" BaseName=\"PREV_ID\" Title=\"PREV\" "
                         "DataType=\"fdInteger\" Allownull=\"1\" TableID=\"%d\" />\n",
                         100000 + t, t);
        indices += Format("<TjzIndex Name=\"\" Tag=\"0\" ID=\"%d\" BaseName=\"T%d_pk\" TableID=\"%d\" "
                          "IndexType=\"itPrimary\" Unique=\"1\"><fld id=\"%d\" order=\"soAsc\" /></TjzIndex>\n",
                          t, t, t, f + 1);
        if (t > 1)
            relations += Format("<TjzRelation Name=\"\" Tag=\"0\" ID=\"%d\" BaseName=\"T%d_prev\" "
                                "RelationType=\"rtPhysical\" ParentFieldID=\"%d\" ChildFieldID=\"%d\" />\n",
                                t, t, f - 3, 100000 + t);
    }
    const QString text = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<schema>\n<tables>\n" + tables +
                         "</tables>\n<fields>\n" + fields + "</fields>\n<Indices>\n" + indices +
                         "</Indices>\n<Relations>\n" + relations + "</Relations>\n</schema>\n";
    return folder.write("много таблиц.xml", text.toUtf8());
}

void fillTable(const QString& sqliteFile, int rows) {
    const QString sql = Format("CREATE TABLE T (ID integer PRIMARY KEY, NAME text, AMOUNT real);"
                               "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %d) "
                               "INSERT INTO T SELECT i, 'Участок ' || i, i * 1.5 FROM n;",
                               rows);
    if (test::runTool("sqlite3", {sqliteFile, sql}).exitCode != 0)
        throw EgxException("sqlite3 не заполнил таблицу.");
}

double readSeconds(const db::ConnectionSettings& settings, const QString& table) {
    return bench::coldSeconds([&] {
        db::Connection connection(settings);
        db::DataSet set;
        set.open(connection, "SELECT * FROM " + table);
        if (set.rowCount() == 0)
            throw EgxException("Набор данных пуст.");
    });
}

} // namespace

KIVO_BENCHMARK(generateSchema) {
    schema::registerDictionary();
    test::TempFolder folder;
    auto dictionary = schema::TjzSchema::createSchema(schema::TjzSchemaWorkMode::wmSystem);
    dictionary->OpenFile(manyTables(folder, 500));
    db::ConnectionSettings onlySql = test::sqliteSettings(folder.path("script.sqlite"));
    onlySql.realMode = false;
    const QString script = folder.write(
        "script.sql", ("BEGIN;\n" + db::generateSchema(*dictionary, onlySql).script.text() + "COMMIT;\n").toUtf8());
    int run = 0;
    const double ours = bench::seconds(
        [&] { db::generateSchema(*dictionary, test::sqliteSettings(folder.path(Format("ours%d.sqlite", ++run)))); });
    run = 0;
    const double sqlite = bench::seconds([&] {
        if (test::runTool("sqlite3", {folder.path(Format("tool%d.sqlite", ++run)), ".read '" + script + "'"}).exitCode)
            throw EgxException("sqlite3 не выполнил сценарий.");
    });
    bench::reportRatio("500 tables generated into SQLite / sqlite3 running the saved script", ours, sqlite, 1.5);
}

KIVO_BENCHMARK(fillDataSet) {
    test::TempFolder folder;
    const QString small = folder.path("100000.sqlite");
    const QString large = folder.path("1000000.sqlite");
    fillTable(small, 100000);
    fillTable(large, 1000000);
    const double ours = readSeconds(test::sqliteSettings(small), "T");
    const double sqlite = bench::toolSeconds("sqlite3", {"-csv", small, "SELECT * FROM T"});
    bench::reportRatio("100000 rows into a data set from SQLite / sqlite3 -csv", ours, sqlite, 2);
    const double tenfold = readSeconds(test::sqliteSettings(large), "T");
    bench::reportRatio("1000000 rows / 100000 rows, SQLite", tenfold, ours, 11);

    // PostgreSQL: a cluster of the run's own, as the tests have it, in a folder that the server's account may enter.
    const QString cluster = QDir::tempPath() + Format("/kivo-bench-pg-%d", int(QCoreApplication::applicationPid()));
    const ProcessResult started = test::runTool(test::sourcePath("tools/pg-cluster"), {"start", cluster});
    if (started.exitCode != 0)
        throw EgxException("Не удалось запустить PostgreSQL: " + QString::fromUtf8(started.errors));
    qputenv("KIVO_PG_CLUSTER", cluster.toUtf8());
    try {
        const test::PgCluster& pg = test::PgCluster::instance();
        const db::ConnectionSettings settings = pg.createDatabase("bench_fill");
        pg.rows("bench_fill", "CREATE TABLE t AS SELECT i AS id, 'Участок ' || i AS name, i * 1.5 AS amount "
                              "FROM generate_series(1, 100000) i");
        const double ours = readSeconds(settings, "t");
        const double psql = bench::toolSeconds("psql", {"-X", "-q", "-h", cluster, "-p", QString::number(pg.port), "-U",
                                                        "kivo", "-d", "bench_fill", "-c", "\\copy t to stdout"});
        bench::reportRatio("100000 rows into a data set from PostgreSQL / psql \\copy", ours, psql, 2);
    } catch (...) {
        test::runTool(test::sourcePath("tools/pg-cluster"), {"stop", cluster});
        throw;
    }
    test::runTool(test::sourcePath("tools/pg-cluster"), {"stop", cluster});
}
