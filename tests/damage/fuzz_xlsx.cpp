// libFuzzer over the workbook model: each input is the first sheet (xl/worksheets/sheet1.xml) of a small workbook
// of ours, whose other parts stay as they are. The book is read, every cell walked, and written and read again.
//
//     tools/build fuzz kivo_fuzz_xlsx && build/fuzz/bin/kivo_fuzz_xlsx -max_total_time=600 CORPUS SEEDS...

#include "framework/core/archive.h"
#include "platform/office/xlsx/workbook.h"
#include "tests/damage/fuzzed.h"

namespace kivo {

void fuzzOne(const QByteArray& input, const test::TempFolder& work, test::ScriptedUi&) {
    static const std::vector<ZipEntry> parts = [&] {
        xlsx::Workbook book;
        xlsx::Sheet& sheet = book.addSheet("Лист");
        sheet.setValue(1, 1, "текст");
        sheet.setValue(2, 1, 45356.0);
        sheet.format(xlsx::Range::cell(2, 1), [](xlsx::Style& style) { style.numberFormat = "dd.mm.yyyy"; });
        sheet.setFormula(3, 1, "SUM(A1:A2)");
        book.addSheet("Второй").merge({1, 1, 2, 2});
        book.save(work.path("seed.xlsx"));
        return readZip(work.path("seed.xlsx"));
    }();
    std::vector<ZipEntry> entries = parts;
    for (ZipEntry& entry : entries)
        if (entry.name == "xl/worksheets/sheet1.xml")
            entry.content = input;
    const QString file = work.path("Книга.xlsx");
    writeZip(file, entries);

    xlsx::Workbook book = xlsx::Workbook::load(file);
    for (int number = 1; number <= book.sheetCount(); ++number) {
        const xlsx::Sheet& sheet = book.sheet(number);
        if (const auto used = sheet.usedRange())
            for (int row = used->top; row <= std::min(used->bottom, used->top + 1000); ++row)
                for (const auto& [column, cell] : sheet.rows()[size_t(row - 1)].cells)
                    sheet.text(row, column);
        for (const xlsx::Range& merged : sheet.merges())
            sheet.value(merged.top, merged.left);
    }
    book.save(work.path("Копия.xlsx"));
    xlsx::Workbook::load(work.path("Копия.xlsx"));
}

} // namespace kivo
