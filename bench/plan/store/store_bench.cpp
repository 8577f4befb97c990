#include "bench/framework/conversion/repeated_plan.h"
#include "bench/support/measure.h"
#include "framework/core/errors.h"
#include "framework/core/paths.h"
#include "framework/core/process.h"
#include "framework/core/text.h"
#include "plan/store/store_destination.h"

using namespace kivo;
using namespace kivo::conversion;

namespace {

/// The analysis and the conversion of a file into a store of its own, as `convert --store` runs them.
void convertIntoStore(const QString& file, const QString& store) {
    TgxConvertManager manager;
    const QString schemas = productPath("XSDSchemes");
    manager.Intialize(schemas, schemas);
    manager.addDestination(std::make_unique<TgxStoreDestination>(&manager));
    manager.ActiveDestination->Config().FileName = store;
    manager.SetFilename(file);
    manager.UpdateInfo(true);
    if (!manager.Convert())
        throw EgxException("the plan did not go into the store");
}

/// The peak of the memory that the program takes for converting the file into a store of its own, in megabytes, as
/// the system counts it: its libraries, the file's records and the quarter's tables together.
double peakMegabytes(const QString& file, const QString& store) {
    const ProcessResult run = ExecProcess(
        "/usr/bin/time", {"-f", "peak %M", productPath("vrKivoDictionary"), "convert", file, "--store", store});
    const QString errors = QString::fromUtf8(run.errors);
    if (run.exitCode != 0)
        throw EgxException("the plan did not go into the store: " + errors);
    return errors.section("peak ", -1).trimmed().toDouble() / 1000;
}

} // namespace

KIVO_BENCHMARK(planOfTerritoryIntoTheStore) {
    if (!test::haveAgencyData())
        return;
    test::TempFolder folder;
    const QString small = bench::repeatParcels(folder, 10 * bench::megabyte);
    int run = 0;
    const auto into = [&](const QString& file) {
        return [&, file] { convertIntoStore(file, folder.path(Format("store %d", ++run))); };
    };
    const double tenth = bench::seconds(into(small), 3);
    for (const int megabytes : {100, 400}) {
        const QString large = bench::repeatParcels(folder, megabytes * bench::megabyte);
        const QString plan = Format("a plan of %d MB into the store", megabytes);
        // The shortest of three runs of each: one run alone swings by a fifth on a shared machine.
        const double ours = bench::seconds(into(large), 3);
        bench::reportReading(plan, large, ours, 1);
        // Its wall rests on threads; what the machine pays is told by the processor time of all of them.
        bench::reportReadingCpu(plan, large, bench::cpuSeconds(into(large), 3), 2);
        // A plan of territory is one quarter: the largest quarter's XML is the file.
        bench::reportRatio(Format("peak memory (MB) of %s / the quarter's XML (MB)", plan),
                           peakMegabytes(large, folder.path(Format("store of the program %d", megabytes))),
                           QFileInfo(large).size() / 1e6, 2);
        const double sizes = double(QFileInfo(large).size()) / QFileInfo(small).size();
        bench::reportRatio(Format("%d MB / 10 MB into the store, for %d times the input", megabytes, megabytes / 10),
                           ours, tenth * sizes * 10 / megabytes, 1.1 * megabytes / 10);
        removeFile(large);
    }
}
