#include "bench/support/measure.h"
#include "framework/core/text.h"
#include "framework/database/connection.h"
#include "framework/database/connections.h"
#include "framework/database/dataset.h"
#include "framework/database/generate.h"
#include "framework/database/metadata.h"
#include "framework/database/provider.h"
#include "framework/database/queries.h"
#include "framework/lookups/addresses.h"
#include "framework/lookups/klasses.h"
#include "framework/lookups/lookup_edits.h"
#include "framework/lookups/lookup_service.h"
#include "framework/schema/objects/schema.h"
#include "tests/framework/database/servers.h"

using namespace kivo;

namespace {

constexpr qint64 firstCode = 100000000000;
/// The shortest of so many runs is taken: the other work of a shared machine lands on a few of them.
constexpr int runs = 5;

void sqlite(const QString& file, const QString& sql) {
    if (test::runTool("sqlite3", {file, sql}).exitCode != 0)
        throw EgxException("sqlite3 не выполнил запрос.");
}

/// The shipped example on SQLite: a classifier of land uses with twelve-digit codes in a hundred groups, an address
/// tree with a hundred regions, and parcels that refer to both.
QString registry(const test::TempFolder& folder, const QString& name, int codes, int addresses, int parcels) {
    schema::registerDictionary();
    auto example = schema::TjzSchema::createSchema(schema::TjzSchemaWorkMode::wmSystem);
    example->OpenFile(test::sourcePath("dictionary/examples/Реестр участков.xml"));
    const QString file = folder.path(name);
    db::ConnectionSettings settings = test::sqliteSettings(file);
    settings.realMode = true;
    db::generateSchema(*example, settings);
    sqlite(file, Format("DELETE FROM KLASSELEMENTS WHERE KLASS_ID = 1;"
                        "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %d) "
                        "INSERT INTO KLASSELEMENTS (SEQ_NO, ID, KLASS_ID, IDK, PARENT_ID, NAME, SHORTNAME) "
                        "SELECT 1000 + i, 1000 + i, 1, %d + i, CASE WHEN i <= 100 THEN NULL ELSE 1001 + i %% 100 END, "
                        "CASE WHEN i <= 100 THEN 'Группа земель ' || i ELSE 'Застройка участка номер ' || i END, '' "
                        "FROM n;",
                        codes, firstCode));
    sqlite(file, Format("CREATE TABLE adrTypes (ID integer, SubType_Id1 integer, Name text);"
                        "CREATE TABLE adrSubTypes (Id1 integer, Id2 integer, Name text, ShortName text);"
                        "CREATE TABLE adrLinks (Type_Id integer, Child_Id integer);"
                        "CREATE TABLE adrElements (ID integer, PARENT_ID integer, TYPE_ID integer, SUBTYPE_ID integer, "
                        "SUBTYPE_POS integer, NAME text, HIDE smallint);"
                        "INSERT INTO adrTypes VALUES (0, 0, 'Верхний уровень'), (1, 0, 'Регион'), (2, 7, 'Улица');"
                        "INSERT INTO adrSubTypes VALUES (7, 1, 'улица', 'ул.');"
                        "INSERT INTO adrLinks VALUES (0, 1), (1, 2);"
                        "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %d) "
                        "INSERT INTO adrElements SELECT i, CASE WHEN i <= 100 THEN 0 ELSE 1 + i %% 100 END, "
                        "CASE WHEN i <= 100 THEN 1 ELSE 2 END, 1, CASE WHEN i <= 100 THEN 0 ELSE 1 END, "
                        "CASE WHEN i <= 100 THEN 'Район ' || i ELSE 'Лесная ' || i END, 0 FROM n;",
                        addresses));
    sqlite(file, Format("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %d) "
                        "INSERT INTO PARCELS (ID, CADNUM, AREA, LANDUSE, ADDRESS) SELECT i, '69:40:' || i, i * 10.5, "
                        "%d + 1 + i %% %d, 1 + i %% %d FROM n;",
                        parcels, firstCode, codes, addresses));
    return file;
}

/// The login of the example's engineer: a dictionary that describes users opens under one of their names.
QString loginTo(const QString& file) {
    db::ConnectionSettings settings = test::sqliteSettings(file);
    settings.userName = "ivanov";
    return settings.connectionString();
}

/// A table's rows as the rows view opens them (the query of the table, its fields' properties applied), with the
/// texts of both look-up columns of every row. The login, which reads the schema, is not timed; the look-up service
/// is made afresh each time, so that every run reads the classifier and the addresses anew.
double openTable(const QString& file) {
    db::registerDatabaseProvider();
    db::TgxConnectionManager manager;
    db::TgxConnection& connection = manager.Add(nullptr, {}, false);
    if (!connection.Open(loginTo(file), false))
        throw EgxException("База данных не открыта.");
    schema::TjzTable* parcels = connection.Schema()->TableByBaseName("PARCELS");
    // What the previous run opened is closed before the clock starts.
    std::unique_ptr<lookups::TgxLookupService> service;
    db::TjzCustomQuery* query = nullptr;
    const auto close = [&] {
        if (query)
            connection.CloseQuery(query);
        query = nullptr;
        service.reset();
    };
    const double taken = bench::coldSeconds(
        [&] {
            service = std::make_unique<lookups::TgxLookupService>(connection.Schema());
            query = connection.OpenQuery(*parcels);
            const db::DataSet& rows = *query->Dataset();
            const int landuse = rows.fieldIndex("LANDUSE");
            const int address = rows.fieldIndex("ADDRESS");
            qint64 length = 0;
            for (int row = 0; row < rows.rowCount(); ++row)
                length += rows.text(row, landuse).size() + rows.text(row, address).size();
            if (length == 0)
                throw EgxException("Нет текстов справочников.");
        },
        runs, close);
    close();
    return taken;
}

double loadAddresses(const QString& file) {
    const auto dictionary = db::openSchema(loginTo(file));
    // The tree of the previous run is freed before the clock starts: freeing one tree is not reading the next.
    std::unique_ptr<lookups::TgxAddressList> read;
    return bench::coldSeconds(
        [&] {
            read = std::make_unique<lookups::TgxAddressList>(dictionary.get());
            if (read->ElementCount() == 0)
                throw EgxException("Адреса не прочитаны.");
        },
        runs, [&] { read.reset(); });
}

/// A word typed one key at a time into the tree editor's list of a classifier.
double narrowKlass(const QString& file) {
    const auto dictionary = db::openSchema(loginTo(file));
    lookups::TgxKlassList list(dictionary.get());
    lookups::TgxKlass* klass = list.FindKlass(Variant(1));
    if (!klass)
        throw EgxException("Нет классификатора.");
    lookups::ElementTreeModel model;
    model.setElements(klass);
    const QString word = "застройка 77";
    // Typed five times over, so that the smaller classifier takes long enough to be measured; the shortest of nine
    // runs, since a shared machine's other work lands on a few of them.
    return bench::seconds(
        [&] {
            for (int round = 0; round < 5; ++round)
                for (int typed = 1; typed <= word.size(); ++typed) {
                    model.narrow(lookups::searchWords(word.left(typed)));
                    model.firstLeaf();
                }
            if (model.foundCount() == 0)
                throw EgxException("Ничего не найдено.");
        },
        9);
}

} // namespace

KIVO_BENCHMARK(openTableWithLookups) {
    test::TempFolder folder;
    const QString file = registry(folder, "table.sqlite", 10000, 10000, 100000);
    const double ours = openTable(file);
    const double tool =
        bench::toolSeconds("sqlite3",
                           {"-csv", file,
                            "SELECT p.*, k.NAME, a.NAME FROM PARCELS p LEFT JOIN KLASSELEMENTS k ON k.KLASS_ID = 1 AND "
                            "k.IDK = p.LANDUSE LEFT JOIN adrElements a ON a.ID = p.ADDRESS"},
                           runs);
    bench::reportRatio("100000 parcels with classifier and address texts / sqlite3 with the joins", ours, tool, 2);
    // Ten times the rows, over the same classifier and addresses.
    const QString large = registry(folder, "large.sqlite", 10000, 10000, 1000000);
    bench::reportRatio("1000000 parcels / 100000 parcels, with both texts", openTable(large), ours, 11);
}

KIVO_BENCHMARK(loadAddressTree) {
    test::TempFolder folder;
    const QString small = registry(folder, "small.sqlite", 200, 100000, 1);
    const QString large = registry(folder, "large.sqlite", 200, 1000000, 1);
    const double ours = loadAddresses(small);
    const double tool = bench::toolSeconds("sqlite3", {"-csv", small, "SELECT * FROM adrElements"}, runs);
    bench::reportRatio("an address tree of 100000 elements / sqlite3 reading them", ours, tool, 2);
    bench::reportRatio("1000000 addresses / 100000 addresses", loadAddresses(large), ours, 11);
}

KIVO_BENCHMARK(narrowClassifier) {
    test::TempFolder folder;
    const QString small = registry(folder, "small.sqlite", 10000, 200, 1);
    const QString large = registry(folder, "large.sqlite", 100000, 200, 1);
    const double ours = narrowKlass(small);
    const double tool =
        bench::toolSeconds("sqlite3", {"-csv", small, "SELECT * FROM KLASSELEMENTS WHERE KLASS_ID = 1"}, runs);
    // One typing of the word against one reading of the rows.
    bench::reportRatio("a classifier of 10000 elements narrowed key by key / sqlite3 reading them", ours / 5, tool, 2);
    bench::reportRatio("100000 elements / 10000 elements, narrowed key by key", narrowKlass(large), ours, 11);
}
