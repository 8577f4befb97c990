// libFuzzer over the model of DOCX templates: each input is the body (word/document.xml) of a shipped template, whose
// other parts stay as they are. The document is walked, edited the way the print engine edits it, and saved.
//
//     tools/build fuzz kivo_fuzz_docx && build/fuzz/bin/kivo_fuzz_docx -max_total_time=600 CORPUS SEEDS...

#include "framework/core/archive.h"
#include "framework/core/paths.h"
#include "platform/office/docx/document.h"
#include "tests/damage/fuzzed.h"

namespace kivo {

void fuzzOne(const QByteArray& input, const test::TempFolder& work, test::ScriptedUi&) {
    static const std::vector<ZipEntry> parts =
        readZip(productPath("XSDSchemes/MP_v08/Шаблоны/Межевой план (образование).dot"));
    std::vector<ZipEntry> entries = parts;
    for (ZipEntry& entry : entries)
        if (entry.name == "word/document.xml")
            entry.content = input;
    const QString file = work.path("Шаблон.dot");
    writeZip(file, entries);

    docx::Document document = docx::Document::load(file);
    document.text();
    for (const QString& name : document.bookmarkNames()) {
        document.bookmark(name).range().text();
        document.bookmark(name).setText("значение");
    }
    for (docx::Table& table : document.tables()) {
        for (docx::Cell& cell : table.cells())
            cell.isBlank() ? cell.setText("-") : void(cell.plainText());
        table.addRows(1);
        if (table.rowCount() > 1)
            table.deleteRow(1);
        if (table.previous())
            table.closeUpToPrevious();
    }
    for (int number = 1; number <= document.sectionCount(); ++number)
        document.section(number);
    document.appendParagraph("Конец");
    document.save(work.path("Печать.docx"));
}

} // namespace kivo
