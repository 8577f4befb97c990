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
#include <QRegularExpression>

#include <cstdio>
#include <fcntl.h>
#include <malloc.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace kivo;

namespace {

constexpr int megabyte = 1'000'000;

/// A plan whose list of records is repeated until the file has the size.
QString repeatRecords(const test::TempFolder& folder, const QByteArray& plan, const QByteArray& list, int size) {
    const int first = plan.indexOf('<' + list + '>') + list.size() + 2;
    const int end = plan.indexOf("</" + list + '>');
    const QByteArray records = plan.mid(first, end - first);
    const int copies = (size - plan.size()) / records.size() + 1;
    return folder.write(Format("%d.xml", size), plan.left(first) + records.repeated(copies) + plan.mid(end));
}

QString repeatRecords(const test::TempFolder& folder, const QString& extract, const QByteArray& list, int size) {
    return repeatRecords(folder, readFile(test::agencyPath("extracts/" + extract)), list, size);
}

/// The agency's plan as registry extracts are sent: in windows-1251, written on one line.
QByteArray ansiOnOneLine(const QString& extract) {
    QString plan = QString::fromUtf8(readFile(test::agencyPath("extracts/" + extract)));
    if (plan.startsWith(QChar(0xFEFF)))
        plan.remove(0, 1);
    plan.replace(QRegularExpression("encoding=\"utf-8\"", QRegularExpression::CaseInsensitiveOption),
                 "encoding=\"windows-1251\"");
    plan.replace(QRegularExpression(">\\s+<"), "><");
    return toAnsi(plan);
}

/// The most resident memory of xmllint --noout over the file.
double xmllintPeakBytes(const QString& file) {
    const QByteArray path = QFile::encodeName(file);
    const pid_t child = fork();
    if (child == 0) {
        const int nothing = open("/dev/null", O_WRONLY);
        dup2(nothing, 1);
        dup2(nothing, 2);
        execlp("xmllint", "xmllint", "--noout", "--nonet", "--huge", path.constData(), nullptr);
        _exit(127);
    }
    int status = 0;
    rusage usage{};
    if (child < 0 || wait4(child, &status, 0, &usage) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        throw EgxException("xmllint --noout failed");
    return double(usage.ru_maxrss) * 1024;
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

/// A plan of 100 MB in windows-1251 on one line, as the registry sends them.
void measureAnsiPlan(const QString& family, const QString& extract, const QByteArray& list) {
    if (!test::haveAgencyData()) {
        std::puts("skipped: the agencies' public data is missing");
        return;
    }
    const test::TempFolder folder;
    const QString large = repeatRecords(folder, ansiOnOneLine(extract), list, 100 * megabyte);
    const QString plan = Format("%s plan of 100 MB in windows-1251 on one line", family);
    const double peak = peakBytes([&] { importPlan(large, folder); });
    const double ours = bench::coldSeconds([&] { importPlan(large, folder); });
    bench::reportReading(plan + " to MIF/MID", large, ours, 1);
    const double fileBytes = double(GetFileSize(large));
    bench::reportRatio(plan + ", peak memory / file, MB", peak / megabyte, fileBytes / megabyte, 2.5);
    bench::reportRatio(plan + ", peak memory / xmllint --noout's, MB", peak / megabyte,
                       xmllintPeakBytes(large) / megabyte, 0);
}

} // namespace

KIVO_BENCHMARK(newerAnsiPlan) {
    measureAnsiPlan("newer", "extract_cadastral_plan_territory.xml", "land_records");
}

KIVO_BENCHMARK(olderAnsiPlan) {
    measureAnsiPlan("older", "KPT_v09.xml", "Parcels");
}

KIVO_BENCHMARK(newerPlan) {
    measurePlan("newer", "extract_cadastral_plan_territory.xml", "land_records");
}

KIVO_BENCHMARK(olderPlan) {
    measurePlan("older", "KPT_v09.xml", "Parcels");
}
