#include "bench/support/measure.h"
#include "tests/framework/schema/parcels_dictionary.h"

using namespace kivo;
using namespace kivo::schema;
namespace dict = kivo::schema::test;

namespace {

/// Creates, edits and posts `count` parcels in one edit of their collection, then finds each by key and by name.
void createAndFind(int count) {
    auto schema = TjzCustomSchema::create<dict::ParcelsSchema>(TjzSchemaWorkMode::wmSystem);
    schema->Open(dict::memoryConnection("bench"), true);
    dict::TjzParcels& parcels = schema->Parcels();
    parcels.Edit();
    for (int i = 1; i <= count; ++i) {
        ObjectPtr parcel = parcels.GetNewObject(TjzObjectMode::omPersistent);
        parcel->Edit();
        parcel->SetTitle("Участок " + QString::number(i));
        static_cast<dict::TjzParcel&>(*parcel).SetArea(i * 1.5);
        parcel->Post();
        parcels.Add(*parcel);
    }
    parcels.Post();
    for (int i = 1; i <= count; ++i)
        if (!parcels.GetItemByID(i) || !parcels.GetItemByBaseName("Parcel" + QString::number(i)))
            throw EgxException("Участок не найден.");
}

/// The same rows into an indexed table of SQLite, in one transaction, each selected by both keys.
QString sqlScript(const kivo::test::TempFolder& folder, int count) {
    QString script = ".output /dev/null\nBEGIN;\n"
                     "CREATE TABLE parcels(id INTEGER PRIMARY KEY, basename TEXT, title TEXT, area REAL);\n"
                     "CREATE UNIQUE INDEX parcels_basename ON parcels(basename);\n";
    for (int i = 1; i <= count; ++i)
        script += QString("INSERT INTO parcels VALUES(%1, 'Parcel%1', 'Участок %1', %2);\n").arg(i).arg(i * 1.5);
    script += "COMMIT;\n";
    for (int i = 1; i <= count; ++i)
        script +=
            QString("SELECT id FROM parcels WHERE id = %1;\nSELECT id FROM parcels WHERE basename = 'Parcel%1';\n")
                .arg(i);
    return folder.write(QString("parcels%1.sql").arg(count), script.toUtf8());
}

} // namespace

KIVO_BENCHMARK(dictionaryObjects) {
    dict::registerParcelsDictionary();
    kivo::test::TempFolder folder;
    const QString script = sqlScript(folder, 100000);
    const double ours = bench::coldSeconds([] { createAndFind(100000); });
    const double sqlite = bench::toolSeconds("sqlite3", {":memory:", ".read \"" + script + "\""});
    bench::reportRatio("100000 parcels created, edited, posted and found by key and name / sqlite3 :memory:", ours,
                       sqlite, 2);
    const double tenfold = bench::coldSeconds([] { createAndFind(1000000); }, 1);
    bench::reportRatio("1000000 parcels / 100000 parcels", tenfold, ours, 11);
}
