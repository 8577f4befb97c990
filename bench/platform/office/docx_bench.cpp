#include "bench/support/measure.h"
#include "platform/office/docx/document.h"
#include "platform/office/libre_office.h"

using namespace kivo;

namespace {

void fillAndSave(int rows, const QString& path) {
    docx::Document document;
    docx::Table table = document.appendTable(1, std::vector(6, 80.0));
    table.setFont({.size = 10});
    table.setFormat({.alignment = docx::Alignment::Center});
    for (int row = 1; row <= rows; ++row) {
        if (row > 1)
            table.addRows();
        for (int column = 1; column <= 6; ++column)
            table.cell(row, column).setText(QString::number(400000 + row * 7.31 + column, 'f', 2));
    }
    document.save(path);
}

} // namespace

KIVO_BENCHMARK(longTable) {
    test::TempFolder folder;
    const QString file = folder.path("table.docx");
    const double fourfold = bench::seconds([&] { fillAndSave(12000, file); });
    const double ours = bench::seconds([&] { fillAndSave(3000, file); });
    const double exported = bench::seconds([&] { office::exportPdf(file, folder.path("table.pdf")); }, 2);
    bench::reportRatio("fill and save 3000 x 6 cells / LibreOffice's export to PDF", ours, exported, 0.05);
    bench::reportRatio("12000 rows / 3000 rows", fourfold, ours, 5);
}
