#include "bench/support/measure.h"
#include "framework/core/files.h"
#include "plan/document/description/builder.h"
#include "plan/document/description/kinds.h"
#include "plan/document/document.h"
#include "plan/document/settings/editor_settings.h"
#include "plan/forestry/session/session.h"
#include "plan/forestry/workbook/import.h"
#include "platform/office/libre_office.h"
#include "tests/support/scripted_ui.h"

using namespace kivo;

namespace {

// What a short program of the standard library does to read a sheet: the shared strings, then every cell.
const char* const pythonReader = R"(import sys, zipfile
from xml.etree.ElementTree import iterparse
ns = '{http://schemas.openxmlformats.org/spreadsheetml/2006/main}'
with zipfile.ZipFile(sys.argv[1]) as book:
    strings = [''.join(t.text or '' for t in si.iter(ns + 't'))
               for _, si in iterparse(book.open('xl/sharedStrings.xml')) if si.tag == ns + 'si']
    cells = 0
    for _, c in iterparse(book.open('xl/worksheets/sheet1.xml')):
        if c.tag == ns + 'c':
            v = c.find(ns + 'v')
            value = strings[int(v.text)] if v is not None and c.get('t') == 's' else (v.text if v is not None else '')
            cells += 1
            c.clear()
print(cells)
)";

/// A declaration's wood sheet of `rows` rows, as LibreOffice writes it.
QString woodBook(const test::TempFolder& folder, const xlsx::Workbook& pattern, int rows) {
    xlsx::Workbook book;
    xlsx::Sheet& sheet = book.addSheet("Приложение 1 Объем");
    const xlsx::Sheet& model = *const_cast<xlsx::Workbook&>(pattern).findSheet("Приложение 1 Объем");
    for (int column = 1; column <= 12; ++column)
        sheet.setValue(2, column, model.text(2, column));
    for (int row = 4; row < 4 + rows; ++row) {
        sheet.setValue(row, 1, QString::number(row));
        sheet.setValue(row, 2, QString(row % 2 ? "Сосновское" : "Боровское"));
        sheet.setValue(row, 3, QString("Урочище Светлое"));
        sheet.setValue(row, 4, double(row % 90));
        sheet.setValue(row, 5, double(row % 40));
        sheet.setValue(row, 6, 1.25);
        sheet.setValue(row, 7, QString("выборочная"));
        sheet.setValue(row, 8, QString("спелых"));
        sheet.setValue(row, 10, QString(row % 3 ? "С" : "Б"));
        sheet.setValue(row, 11, QString("м3"));
        sheet.setValue(row, 12, 10.5 + row % 7);
    }
    const QString ours = folder.path(QString("ours%1.xlsx").arg(rows));
    book.save(ours);
    return office::convertWorkbook(ours, "xlsx", folder.path(QString("lo%1").arg(rows))).value(0);
}

} // namespace

KIVO_BENCHMARK(workbookImport) {
    test::TempFolder folder;
    test::ScriptedUi ui;
    const DocumentKind kind = DocumentKinds::shipped().bySchema("ForestDeclaration.xml").value();
    std::unique_ptr<Document> document = makeDocument(kind.file, EditorSettings(), ui);
    const xlsx::Workbook pattern = xlsx::Workbook::load(forest::workbookTemplatePath(document->description()));
    const QString small = woodBook(folder, pattern, 20000), large = woodBook(folder, pattern, 200000);
    const QString script = folder.write("read.py", pythonReader);

    const double python = bench::toolSeconds("python3", {script, small});
    const double read = bench::coldSeconds([&] { forest::openImportBook(small); });
    // The shortest of as many runs as the smaller book's: the shortest of three against one run would count the
    // machine's noise as growth.
    const double readLarge = bench::coldSeconds([&] { forest::openImportBook(large); });
    const xlsx::Workbook book = forest::openImportBook(small);
    forest::ImportSession session(document->description());
    const double imported =
        bench::seconds([&] { forest::ImportExcelWorkbook(session, *document, book, 1, pattern, ui); });
    bench::reportRatio("reading a LibreOffice book of 20000 rows / Python's zipfile and iterparse", read, python, 0.25);
    bench::reportRatio("importing its rows into a declaration / Python's reading", imported, python, 0.5);
    bench::reportRatio("reading 200000 rows / 20000 rows", readLarge, read, 11);
}
