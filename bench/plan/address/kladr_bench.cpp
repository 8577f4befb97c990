#include "bench/support/measure.h"
#include "plan/address/kladr/kladr_import.h"
#include "plan/address/kladr/kladr_store.h"
#include "tests/support/scripted_ui.h"

using namespace kivo;

KIVO_BENCHMARK(KladrOfAMillionStreets) {
    test::TempFolder folder;
    test::ScriptedUi ui;
    test::runTool("/usr/bin/python3",
                  {test::sourcePath("plan/address/kladr/make_sample.py"), folder.path(), "1000000"});

    const double import = bench::seconds([&] { importKladr(folder.path(), folder.path("store"), ui); }, 1);
    const double convert = bench::toolSeconds(
        "ogr2ogr", {"-oo", "ENCODING=CP866", folder.path("streets.csv"), folder.path("STREET.DBF")}, 1);
    bench::reportRatio("KLADR import / ogr2ogr to CSV", import, convert, 2);

    const double open = bench::seconds([&] { KladrStore(folder.path("store")).pathTo("07000020000033300"); });
    bench::reportRatio("opening KLADR at a street / its import", open, import, 0.05);
}
