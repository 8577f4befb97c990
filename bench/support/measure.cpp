#include "bench/support/measure.h"

#include "framework/core/errors.h"
#include "framework/core/text.h"
#include "framework/core/xml_judge.h"

#include <QElapsedTimer>
#include <QFile>

#include <cstdio>
#include <limits>
#include <malloc.h>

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

void reportReading(const QString& what, const QString& file, double ours, double limit) {
    const double noout = toolSeconds("xmllint", {"--noout", "--nonet", "--huge", file}, 3);
    const double stream = toolSeconds("xmllint", {"--stream", "--nonet", "--huge", file}, 3);
    reportRatio(what + " / xmllint --noout", ours, noout, limit);
    reportRatio(what + " / xmllint --stream", ours, stream, limit);
    reportRatio("the check alone, share of that", checkSeconds(file), ours, 1);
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
    std::puts(qUtf8Printable(Format("ratio %7.3f  (at most %g%s)  %s: %.3f / %.3f", ratio, limit,
                                    ratio > limit ? ", MISSED" : "", what, ours, reference)));
}

} // namespace kivo::bench
