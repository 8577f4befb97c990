#include "bench/framework/conversion/repeated_plan.h"
#include "bench/support/measure.h"
#include "framework/conversion/core/manager.h"
#include "framework/core/files.h"
#include "framework/core/paths.h"
#include "framework/core/text.h"

using namespace kivo;
using namespace kivo::conversion;

namespace {

/// Takes every row, as a destination that writes nothing would.
class Discarding : public TgxXMLProcessDestination {
public:
    using TgxXMLProcessDestination::TgxXMLProcessDestination;
    QString ClassName() const override { return "Discarding"; }
    Variant GetKey(int, const QString&) override { return ++key_; }

private:
    int key_ = 0;
};

/// The analysis and the conversion of a file, as the window runs them.
void convert(const QString& file) {
    TgxConvertManager manager;
    manager.Intialize({}, productPath("XSDSchemes"));
    manager.addDestination(std::make_unique<Discarding>(&manager));
    manager.SetFilename(file);
    manager.UpdateInfo(true);
    manager.Convert();
}

} // namespace

KIVO_BENCHMARK(planOfTerritory) {
    if (!test::haveAgencyData())
        return;
    test::TempFolder folder;
    const QString small = bench::repeatParcels(folder, 10 * bench::megabyte);
    const QString large = bench::repeatParcels(folder, 100 * bench::megabyte);
    // The shortest of three runs of each: one run alone swings by a fifth on a shared machine.
    const double ours = bench::seconds([&] { convert(large); }, 3);
    const double xmllint = bench::toolSeconds("xmllint", {"--noout", large}, 3);
    const double tenth = bench::seconds([&] { convert(small); }, 3);
    bench::reportRatio("a plan of 100 MB analysed and converted, its rows discarded / xmllint --noout", ours, xmllint,
                       2);
    // The repeated list gives sizes near ten to one; the figure is made exactly so.
    const double sizes = double(QFileInfo(large).size()) / QFileInfo(small).size();
    bench::reportRatio("100 MB / 10 MB, for ten times the input", ours, tenth * sizes / 10, 11);
}
