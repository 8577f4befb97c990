#include "bench/support/measure.h"
#include "framework/core/files.h"
#include "framework/core/paths.h"
#include "plan/document/forestry/lists.h"
#include "plan/forestry/printed_view/printed_view.h"
#include "plan/xml/export.h"
#include "platform/office/libre_office.h"
#include "tests/support/example.h"

using namespace kivo;

namespace {

/// The project example of 4.6 with its list of taxation units grown to `units` rows.
QString project(test::Example& example, int units) {
    static QString exported;
    if (exported.isEmpty()) {
        LoadForestrys(example.document());
        example.document().setValue("/forestDevelopmentProject/version", "4.6");
        exported = QString::fromUtf8(readFile(exportDocument(example.document(), {}, example.ui).document));
    }
    const int start = exported.indexOf("<ns4:row>"), end = exported.indexOf("</ns4:table>", start);
    const QString rows = exported.mid(start, end - start);
    QString grown;
    for (int copy = 0; copy < units / 2; ++copy)
        grown += rows;
    const QString file = example.folder.path(QString("units%1.xml").arg(units));
    writeFile(file, (exported.left(start) + grown + exported.mid(end)).toUtf8());
    return file;
}

} // namespace

KIVO_BENCHMARK(forestPrintedView) {
    test::Example example("ForestDevelopmentProject46");
    const QString templateFile = productPath("XSDSchemes/Forest/Шаблоны/ПроверкаПОЛ.dot");
    const QString small = project(example, 3000), large = project(example, 30000);
    QString docx;
    const auto print = [&](const QString& file) {
        const QString written = forest_print::writeDocx(file, example.document(), templateFile).docx;
        docx = written;
        return written;
    };
    // The shortest of three runs at both sizes: one run against one would count the machine's noise as growth.
    const double tenfold = bench::coldSeconds([&] { QFile::remove(print(large)); });
    const double coldSmall = bench::coldSeconds([&] { QFile::remove(print(small)); });
    const double ours = bench::seconds([&] { QFile::remove(print(small)); }, 2);
    print(small);
    const double exported = bench::seconds([&] { office::exportPdf(docx, example.folder.path("units.pdf")); }, 1);
    bench::reportRatio("printed view of 3000 taxation units to DOCX / LibreOffice's PDF export of it", ours, exported,
                       0.05);
    bench::reportRatio("30000 taxation units / 3000", tenfold, coldSmall, 11);
}
