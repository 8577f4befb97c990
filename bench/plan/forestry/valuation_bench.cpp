#include "bench/support/measure.h"
#include "framework/core/files.h"
#include "framework/core/paths.h"
#include "framework/core/quoting.h"
#include "plan/forestry/valuation/calculation.h"
#include "plan/forestry/valuation/mdo_control.h"
#include "platform/mapbasic/mapinfo.h"

#include <QDir>

using namespace kivo;

namespace {

/// A copy of the shipped valuation folder whose stand layer is a grid of `stands` squares of 50 m.
QString valuationFolder(const test::TempFolder& folder, int stands) {
    const QString mdo = folder.path(QString("МДО%1").arg(stands));
    const QString shipped = productPath("XSDSchemes") + "/Valuation/МДО";
    for (const char* sub : {"spr", "Данные"}) {
        QDir().mkpath(mdo + "/" + sub);
        for (const QString& name : QDir(shipped + "/" + sub).entryList(QDir::Files))
            if (!name.startsWith("Les_Vydel."))
                copyFile(shipped + "/" + sub + "/" + name, mdo + "/" + sub + "/" + name);
    }
    QStringList csv = {"WKT,Kv,Sknr,Vmr,Mk,Bon,Skal1,Zk,Mr1,Ard1,Kf1,Tur1H1,Amz1,D1,H1,Mr2,Ard2,Kf2,Tur1H2,Amz2,D2,H2"};
    const int columns = 200;
    for (int n = 0; n < stands; ++n) {
        const double x = 1330400 + 50 * (n % columns), y = 475200 + 50 * (n / columns);
        csv << QString("\"POLYGON ((%1 %2,%3 %2,%3 %4,%1 %4,%1 %2))\",%5,%6,С,200000,2,0.7,1101,С,1,7,140,60,24,20,Б,1,"
                       "3,60,50,18,19")
                   .arg(x, 0, 'f', 0)
                   .arg(y, 0, 'f', 0)
                   .arg(x + 50, 0, 'f', 0)
                   .arg(y + 50, 0, 'f', 0)
                   .arg(n / 100)
                   .arg(n % 100);
    }
    writeFile(folder.path("stands.csv"), csv.join('\n').toUtf8());
    test::runTool("ogr2ogr", {"-f", "MapInfo File", "-lco", "ENCODING=CP1251", "-nln", "Les_Vydel", "-oo",
                              "AUTODETECT_TYPE=YES", "-oo", "KEEP_GEOM_COLUMNS=NO", "-oo", "GEOM_POSSIBLE_NAMES=WKT",
                              mdo + "/Данные/Les_Vydel.tab", folder.path("stands.csv")});
    return mdo + "/";
}

/// 50 parcels of 120 m × 120 m spread over the grid, each over some nine stands; with `whole`, one parcel over all.
void parcels(MapInfo& mi, const test::TempFolder& work, int stands, bool whole = false) {
    mi.miCloseTable("Участки");
    mi.miDo("Create Table Участки (Id Integer, Name Char(100), UchArea Float) File %s",
            mapBasicString(work.path("Участки.tab")));
    mi.miDo("Create Map For Участки CoordSys NonEarth Units \"m\" Bounds (0, 0) (10000000, 10000000)");
    mi.miDo("Set CoordSys NonEarth Units \"m\" Bounds (0, 0) (10000000, 10000000)");
    mi.miDim("O", "Object");
    const int rows = stands / 200;
    if (whole) {
        mi.miDo("Create Rect Into Variable O (1330400, 475200)(%d, %d)", 1330400 + 200 * 50, 475200 + rows * 50);
        mi.miDo("Insert Into Участки (Obj, Id, Name, UchArea) Values (O, 1, \"Участок\", 1)");
    }
    for (int p = 0; p < (whole ? 0 : 50); ++p) {
        const double x = 1330400 + 10 + 190 * (p % 50), y = 475200 + 10 + 50 * ((p * 7) % std::max(1, rows - 3));
        mi.miDo("Create Rect Into Variable O (%f, %f)(%f, %f)", x, y, x + 120, y + 120);
        mi.miDo("Insert Into Участки (Obj, Id, Name, UchArea) Values (O, %d, \"Участок\", 1.44)", p + 1);
    }
    mi.miDo("Commit Table Участки");
}

double calculation(MapInfo& mi, const QString& mdo, const test::TempFolder& work) {
    const forest::MdoSettings settings{mdo, work.path(), "", "", 1, false};
    writeLines(forest::mdoSettingsPath(), settings.lines(), TextEncoding::Utf8);
    return bench::coldSeconds([&] { runApplication(mdo + forest::valuationProgram, mi); }, 2);
}

} // namespace

KIVO_BENCHMARK(valuationCalculation) {
    forest::registerValuationProgram();
    test::TempFolder folder, work;
    MapInfo mi{startMapInfoServer(false)};
    const QString small = valuationFolder(folder, 20000), large = valuationFolder(folder, 200000);
    parcels(mi, work, 20000);
    const double ours = calculation(mi, small, work);
    // The driver cannot replace a table, so each copy goes into a folder of its own.
    int copies = 0;
    const double copied = bench::seconds(
        [&] {
            const QString target = folder.path(QString("copy%1/Les_Vydel.tab").arg(++copies));
            QDir().mkpath(ExtractFilePath(target));
            test::runTool("ogr2ogr", {"-f", "MapInfo File", target, small + "Данные/Les_Vydel.tab"});
        },
        2);
    bench::reportRatio("50 parcels over 20000 stands / ogr2ogr copying the stand layer", ours, copied, 3);
    parcels(mi, work, 200000);
    bench::reportRatio("200000 stands / 20000 stands", calculation(mi, large, work), ours, 11);

    // Saving: 100 edited stands of 20000 against one write of each table.
    parcels(mi, work, 20000, true);
    const forest::MdoSettings settings{small, work.path(), "", "", 1, false};
    writeLines(forest::mdoSettingsPath(), settings.lines(), TextEncoding::Utf8);
    runApplication(small + forest::valuationProgram, mi);
    mi.miDo("Commit Table temp_Lots As %s", mapBasicString(work.path("Lots.tab")));
    mi.miDo("Commit Table temp_Lots_structure As %s", mapBasicString(work.path("Lots_structure.tab")));
    mi.miCloseTable("temp_Lots");
    mi.miCloseTable("temp_Lots_structure");
    forest::MdoControl control(mi);
    control.WorkPath = work.path();
    control.Load();
    const size_t count = control.stands().records.size();
    const double saving = bench::seconds(
        [&] {
            for (size_t n = 0; n < 100; ++n)
                control.setValue(control.stands(), n * count / 100, "Zapas_Vydel", int(n));
            control.Save();
        },
        2);
    const double oneWrite = bench::seconds(
        [&] {
            for (const QString& table : {forest::lotsTable, forest::lotsStructureTable}) {
                mi.miDo("Open Table %s As %s", mapBasicString(work.path(table + ".tab")), table);
                mi.miDo("Update %s Set Id = Id", table);
                mi.miDo("Commit Table %s", table);
                mi.miCloseTable(table);
            }
        },
        2);
    bench::reportRatio(QString("saving %1 stands with 100 edited / one write of each table").arg(count), saving,
                       oneWrite, 1);
}
