// libFuzzer over the workbook reader as a whole: each input is an XLSX package, entries, relations, shared strings,
// styles and sheets alike. The book is read, every cell and merged range walked, and written and read again.
//
//     tools/build fuzz kivo_fuzz_workbook && build/fuzz/bin/kivo_fuzz_workbook -max_total_time=600 CORPUS SEEDS...

#include "platform/office/xlsx/workbook.h"
#include "tests/damage/fuzzed.h"

namespace kivo {

void fuzzOne(const QByteArray& input, const test::TempFolder& work, test::ScriptedUi&) {
    xlsx::Workbook book = xlsx::Workbook::load(work.write("Книга.xlsx", input));
    for (int number = 1; number <= book.sheetCount(); ++number) {
        const xlsx::Sheet& sheet = book.sheet(number);
        int walked = 0;
        for (size_t row = 0; row < sheet.rows().size() && walked < 10'000; ++row)
            for (const auto& [column, cell] : sheet.rows()[row].cells) {
                sheet.text(int(row) + 1, column);
                sheet.mergeAt(int(row) + 1, column);
                ++walked;
            }
        for (const xlsx::Range& merged : sheet.merges())
            if (sheet.mergeAt(merged.bottom, merged.right) != &merged)
                std::abort(); // a merged range that is not found by its own corner
    }
    book.save(work.path("Копия.xlsx"));
    xlsx::Workbook::load(work.path("Копия.xlsx"));
}

} // namespace kivo
