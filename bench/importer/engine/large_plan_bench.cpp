#include "bench/support/measure.h"
#include "framework/core/errors.h"
#include "framework/core/files.h"
#include "framework/core/paths.h"
#include "framework/core/text.h"
#include "framework/core/trace.h"
#include "importer/engine/classifiers.h"
#include "importer/engine/import_engine.h"
#include "tests/support/scripted_ui.h"

#include <QFile>

#include <cstdio>
#include <malloc.h>

using namespace kivo;

namespace {

constexpr int megabyte = 1'000'000;

/// A real plan whose list of parcels is repeated until the file has the size.
QString repeatRecords(const test::TempFolder& folder, const QString& extract, const QByteArray& list, int size) {
    const QByteArray plan = readFile(test::agencyPath("extracts/" + extract));
    const int first = plan.indexOf('<' + list + '>') + list.size() + 2;
    const int end = plan.indexOf("</" + list + '>');
    const QByteArray records = plan.mid(first, end - first);
    const int copies = (size - plan.size()) / records.size() + 1;
    return folder.write(Format("%d.xml", size), plan.left(first) + records.repeated(copies) + plan.mid(end));
}

/// With every kind of object and the extents pass.
void importPlan(const QString& plan, const test::TempFolder& folder) {
    test::ScriptedUi ui;
    TClassList classifiers;
    classifiers.Execute(productPath("XSDSchemes"), ui);
    TgxProgress progress(ui);
    TgxTrace protocol(folder.path("protocol.txt"));
    const ImportResult result =
        importExtract({.XMLName = plan, .OutputFile = folder.path(), .chkBounds = true, .WriteObj = true},
                      {classifiers, progress, protocol, [](const QString&) {}});
    if (!result.error.isEmpty())
        throw EgxException(result.error);
}

double residentBytes(const QByteArray& figure) {
    QFile status("/proc/self/status");
    status.open(QIODevice::ReadOnly);
    const QByteArray text = status.readAll();
    return 1024 * std::atof(text.constData() + text.indexOf(figure) + figure.size());
}

/// How far the work raises the process's resident memory.
double peakBytes(const std::function<void()>& work) {
    malloc_trim(0);
    QFile marks("/proc/self/clear_refs");
    marks.open(QIODevice::WriteOnly | QIODevice::Unbuffered);
    marks.write("5"); // forgets the peak so far
    const double before = residentBytes("VmRSS:");
    work();
    return residentBytes("VmHWM:") - before;
}

void measurePlan(const QString& family, const QString& extract, const QByteArray& list) {
    if (!test::haveAgencyData()) {
        std::puts("skipped: the agencies' public data is missing");
        return;
    }
    const test::TempFolder folder;
    const QString small = repeatRecords(folder, extract, list, 10 * megabyte);
    // Like xmllint, each run starts on fresh memory: the small plan would else reuse its pages, the large not.
    const double tenth = bench::coldSeconds([&] { importPlan(small, folder); });
    for (const int megabytes : {100, 400}) {
        const QString large = repeatRecords(folder, extract, list, megabytes * megabyte);
        const QString plan = Format("%s plan of %d MB", family, megabytes);
        const double peak = peakBytes([&] { importPlan(large, folder); });
        const double ours = bench::coldSeconds([&] { importPlan(large, folder); });
        bench::reportReading(plan + " to MIF/MID", large, ours, 1);
        bench::reportRatio(plan + ", peak memory / file, MB", peak / megabyte, GetFileSize(large) / 1e6, 2.5);
        // The files are made of whole lists, so their sizes are only near the sizes asked for.
        bench::reportRatio(Format("%s, %d MB / 10 MB", plan, megabytes), ours,
                           tenth * GetFileSize(large) / GetFileSize(small) * 10 / megabytes, 1.2 * megabytes / 10);
        removeFile(large);
    }
}

} // namespace

KIVO_BENCHMARK(newerPlan) {
    measurePlan("newer", "extract_cadastral_plan_territory.xml", "land_records");
}

KIVO_BENCHMARK(olderPlan) {
    measurePlan("older", "KPT_v09.xml", "Parcels");
}
