#include "bench/support/measure.h"
#include "framework/core/paths.h"
#include "platform/crypto/throwaway.h"

using namespace kivo;

KIVO_BENCHMARK(signing) {
    const test::TempFolder folder;
    const StoreEntry signer = makeThrowawayCertificate("Benchmark");
    const QString large = folder.write("large", QByteArray(200 << 20, 'x'));
    const QString small = folder.write("small", QByteArray(2 << 20, 'x'));
    const auto arguments = [&](const QString& file) {
        return QStringList{"/sn", signer.SerialNumber(), "/i", file, "/o", file + ".sig"};
    };
    const QString tool = productPath("gxCryptTools");
    const double reference =
        bench::toolSeconds("openssl", {"cms", "-engine", "gost", "-sign", "-binary", "-noattr", "-outform", "DER",
                                       "-signer", signer.keyFile, "-in", large, "-out", folder.path("reference")});
    bench::reportRatio("signing 200 MB / openssl cms -sign", bench::toolSeconds(tool, arguments(large)), reference,
                       1.1);

    const auto peakMegabytes = [&](const QString& file) {
        return test::runTool("/usr/bin/time", QStringList{"-f", "%M", tool} + arguments(file))
                   .errors.trimmed()
                   .toDouble() /
               1024;
    };
    bench::reportRatio("signing, peak memory for 200 MB / for 2 MB", peakMegabytes(large), peakMegabytes(small), 1.1);
}
