#include "bench/support/measure.h"

#include "framework/core/errors.h"
#include "framework/core/text.h"
#include "framework/core/xml_judge.h"

#include <QElapsedTimer>
#include <QFile>

#include <cstdio>
#include <limits>
#include <malloc.h>
#include <sys/resource.h>
#include <time.h>

namespace kivo::bench {
namespace {

double shortest(const std::function<void()>& work, int runs, const std::function<void()>& prepare) {
    double best = std::numeric_limits<double>::infinity();
    for (int run = 0; run < runs; ++run) {
        prepare();
        QElapsedTimer timer;
        timer.start();
        work();
        best = std::min(best, timer.nsecsElapsed() / 1e9);
    }
    return best;
}

} // namespace

double seconds(const std::function<void()>& work, int runs) {
    return shortest(work, runs, [] {});
}

double coldSeconds(const std::function<void()>& work, int runs) {
    return shortest(work, runs, [] { malloc_trim(0); });
}

double coldSeconds(const std::function<void()>& work, int runs, const std::function<void()>& before) {
    return shortest(work, runs, [&before] {
        before();
        malloc_trim(0);
    });
}

double toolSeconds(const QString& program, const QStringList& arguments, int runs) {
    return seconds(
        [&] {
            const ProcessResult result = test::runTool(program, arguments);
            if (result.exitCode != 0)
                throw EgxException(program + " failed: " + QString::fromUtf8(result.errors.left(2000)));
        },
        runs);
}

double cpuSeconds(const std::function<void()>& work, int runs) {
    const auto processor = [] {
        timespec now{};
        clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
        return double(now.tv_sec) + double(now.tv_nsec) / 1e9;
    };
    double best = std::numeric_limits<double>::infinity();
    for (int run = 0; run < runs; ++run) {
        malloc_trim(0);
        const double before = processor();
        work();
        best = std::min(best, processor() - before);
    }
    return best;
}

double toolCpuSeconds(const QString& program, const QStringList& arguments, int runs) {
    const auto children = [] {
        rusage usage{};
        getrusage(RUSAGE_CHILDREN, &usage);
        const auto seconds = [](const timeval& time) { return double(time.tv_sec) + double(time.tv_usec) / 1e6; };
        return seconds(usage.ru_utime) + seconds(usage.ru_stime);
    };
    double best = std::numeric_limits<double>::infinity();
    for (int run = 0; run < runs; ++run) {
        const double before = children();
        const ProcessResult result = test::runTool(program, arguments);
        if (result.exitCode != 0)
            throw EgxException(program + " failed: " + QString::fromUtf8(result.errors.left(2000)));
        best = std::min(best, children() - before);
    }
    return best;
}

double checkSeconds(const QString& file) {
    return seconds(
        [&] {
            QFile input(file);
            if (!input.open(QIODevice::ReadOnly))
                throw EgxException("cannot open " + file);
            XmlJudge judge(file);
            for (QByteArray piece = input.read(1 << 20); !piece.isEmpty(); piece = input.read(1 << 20))
                judge.feed(piece.constData(), static_cast<std::size_t>(piece.size()));
            if (!judge.finish())
                throw EgxException(refusalOf(judge));
        },
        3);
}

void reportReading(const QString& what, const QString& file, double ours, double limit, double checkLimit) {
    const double noout = toolSeconds("xmllint", {"--noout", "--nonet", "--huge", file}, 3);
    const double stream = toolSeconds("xmllint", {"--stream", "--nonet", "--huge", file}, 3);
    const double sax = toolSeconds("xmllint", {"--sax", "--noout", "--nonet", "--huge", file}, 3);
    reportRatio(what + " / xmllint --noout", ours, noout, limit);
    reportRatio(what + " / xmllint --stream", ours, stream, 0);
    reportRatio(what + " / xmllint --sax", ours, sax, 0);
    reportRatio("the check alone, share of that", checkSeconds(file), ours, checkLimit);
}

void reportReadingCpu(const QString& what, const QString& file, double ours, double limit) {
    reportRatio(what + ", processor time / xmllint --stream's", ours,
                toolCpuSeconds("xmllint", {"--stream", "--nonet", "--huge", file}, 3), limit);
}

void reportValidated(const QString& what, const QString& schema, const QString& document, double ours) {
    const auto xmllint = [&](const QStringList& reading) {
        return toolSeconds("xmllint",
                           reading + QStringList{"--noout", "--nonet", "--huge", "--schema", schema, document});
    };
    reportRatio(what + " / xmllint --stream --schema", ours, xmllint({"--stream"}), 1);
    reportRatio(what + " / xmllint --sax --schema", ours, xmllint({"--sax"}), 1.5);
    reportRatio(what + " / xmllint --schema", ours, xmllint({}), 1);
}

void reportRatio(const QString& what, double ours, double reference, double limit) {
    const double ratio = ours / reference;
    if (limit <= 0) { // told beside a figure that has a limit
        std::puts(qUtf8Printable(Format("ratio %7.3f  (beside)  %s: %.3f / %.3f", ratio, what, ours, reference)));
        return;
    }
    std::puts(qUtf8Printable(Format("ratio %7.3f  (at most %g%s)  %s: %.3f / %.3f", ratio, limit,
                                    ratio > limit ? ", MISSED" : "", what, ours, reference)));
}

} // namespace kivo::bench
