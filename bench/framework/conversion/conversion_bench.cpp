#include "bench/support/measure.h"
#include "framework/conversion/core/manager.h"
#include "framework/core/files.h"
#include "framework/core/paths.h"
#include "framework/core/text.h"

using namespace kivo;
using namespace kivo::conversion;

namespace {

constexpr int megabyte = 1'000'000;

/// Takes every row, as a destination that writes nothing would.
class Discarding : public TgxXMLProcessDestination {
public:
    using TgxXMLProcessDestination::TgxXMLProcessDestination;
    QString ClassName() const override { return "Discarding"; }
    Variant GetKey(int, const QString&) override { return ++key_; }

private:
    int key_ = 0;
};

/// The real plan, its parcels repeated until the file has the size.
QString repeatParcels(const test::TempFolder& folder, int size) {
    const QByteArray plan = readFile(test::agencyPath("extracts/extract_cadastral_plan_territory.xml"));
    const int first = plan.indexOf("<land_records>") + 14;
    const int end = plan.indexOf("</land_records>");
    const QByteArray records = plan.mid(first, end - first);
    const int copies = (size - plan.size()) / records.size() + 1;
    return folder.write(Format("%d.xml", size), plan.left(first) + records.repeated(copies) + plan.mid(end));
}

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
    const QString small = repeatParcels(folder, 10 * megabyte), large = repeatParcels(folder, 100 * megabyte);
    const double ours = bench::seconds([&] { convert(large); }, 1);
    const double xmllint = bench::toolSeconds("xmllint", {"--noout", large}, 1);
    const double tenth = bench::seconds([&] { convert(small); }, 1);
    bench::reportRatio("a plan of 100 MB analysed and converted, its rows discarded / xmllint --noout", ours, xmllint,
                       2);
    // The repeated list gives sizes near ten to one; the figure is made exactly so.
    const double sizes = double(QFileInfo(large).size()) / QFileInfo(small).size();
    bench::reportRatio("100 MB / 10 MB, for ten times the input", ours, tenth * sizes / 10, 11);
}
