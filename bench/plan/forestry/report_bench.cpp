#include "bench/support/measure.h"
#include "plan/forestry/valuation/report/report.h"
#include "platform/office/libre_office.h"
#include "tests/plan/forestry/lots_fixture.h"
#include "tests/support/scripted_ui.h"

using namespace kivo;

namespace {

const QString everySheetToCsv = "csv:Text - txt - csv (StarCalc):44,34,76,1,,0,false,true,false,false,false,-1";

/// Stands with five species rows each, as a control holds them.
std::unique_ptr<forest::test::HandMadeControl> control(int stands) {
    std::vector<forest::test::Stand> lots;
    std::vector<forest::test::SpeciesRow> rows;
    forest::test::sampleLots(stands, lots, rows, 5);
    return std::make_unique<forest::test::HandMadeControl>(lots, rows, true);
}

void writeReport(forest::ValuationControl& control, const QString& path) {
    test::ScriptedUi ui;
    TgxProgress progress(ui);
    const forest::ReportSettings settings{.GroupCategoryProtect = true, .name = "Отвод"};
    forest::buildValuationReport(settings, &control, progress).save(path);
}

} // namespace

KIVO_BENCHMARK(valuationReport) {
    test::TempFolder folder;
    const QString file = folder.path("report.xlsx");
    const auto large = control(20000);
    const auto small = control(2000);
    // Growth is measured on memory that each run takes afresh, the comparison with LibreOffice as it runs again.
    const double tenfold = bench::coldSeconds([&] { writeReport(*large, file); });
    const double coldSmall = bench::coldSeconds([&] { writeReport(*small, file); });
    const double ours = bench::seconds([&] { writeReport(*small, file); });
    const double converted =
        bench::seconds([&] { office::convertWorkbook(file, everySheetToCsv, folder.path("csv")); }, 2);
    bench::reportRatio("report of 2000 stands, 5 species each / LibreOffice's conversion of it to CSV", ours, converted,
                       0.05);
    bench::reportRatio("20000 stands / 2000 stands", tenfold, coldSmall, 11);
}
