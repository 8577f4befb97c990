#include "framework/core/archive.h"
#include "framework/core/errors.h"
#include "framework/core/files.h"
#include "framework/core/text.h"
#include "framework/core/xml_judge.h"
#include "platform/office/libre_office.h"
#include "platform/office/xlsx/formula.h"
#include "platform/office/xlsx/workbook.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QUrl>

#include <gtest/gtest.h>

namespace kivo::xlsx {
namespace {

class XlsxTest : public ::testing::Test {
protected:
    QString path(const QString& name) const { return folder.filePath(name); }
    /// The parts of a book of ours with one sheet, "Рубки".
    std::vector<ZipEntry> oneSheetBook() const {
        Workbook book;
        book.addSheet("Рубки").setValue(1, 1, "текст");
        book.save(path("book.xlsx"));
        return readZip(path("book.xlsx"));
    }
    /// Those parts as a book whose sheet holds `cells` in its sheet data, written as they are.
    QString withCells(std::vector<ZipEntry> parts, const QString& name, const QByteArray& cells) const {
        for (ZipEntry& entry : parts)
            if (entry.name == "xl/worksheets/sheet1.xml")
                entry.content = "<worksheet xmlns='http://schemas.openxmlformats.org/spreadsheetml/2006/main'>"
                                "<sheetData>" +
                                cells + "</sheetData></worksheet>";
        writeZip(path(name), parts);
        return path(name);
    }
    QTemporaryDir folder;
};

QString csvOf(const QString& file) {
    return QString::fromUtf8(readFile(file));
}

TEST(XlsxAddress, NamesAndTheirReading) {
    EXPECT_EQ(columnLetters(1), "A");
    EXPECT_EQ(columnLetters(26), "Z");
    EXPECT_EQ(columnLetters(27), "AA");
    EXPECT_EQ(columnLetters(16384), "XFD");
    EXPECT_EQ(columnLetters(16385), "");
    EXPECT_EQ(cellName(12, 3), "C12");
    EXPECT_EQ(rangeName({2, 1, 3, 18}), "A2:R3");
    EXPECT_EQ(parseCellName("$AB$7"), (Address{7, 28}));
    EXPECT_EQ(parseRangeName("D12:B3"), (Range{3, 2, 12, 4}));
    for (const char* bad : {"", "12", "A0", "A", "XFE1", "A1048577", "R[-1]C", "SUM"})
        EXPECT_FALSE(parseCellName(bad)) << bad;
}

TEST(XlsxFormula, R1C1BecomesA1RelativeToItsCell) {
    const struct {
        const char* r1c1;
        int row, column;
        const char* a1;
    } cases[] = {
        {"=RC[-3]+RC[-2]+RC[-1]", 10, 14, "K10+L10+M10"},
        {"=R[-2]C*R[-1]C", 12, 4, "D10*D11"},
        {"=SUM(R[-5]C:R[-1]C)", 20, 18, "SUM(R15:R19)"},
        {"=R3C2+R[1]C[1]", 5, 5, "$B$3+F6"},
        {"=RC", 4, 2, "B4"},
        {"=\"RC[-1]\"&RC[-1]", 4, 2, "\"RC[-1]\"&A4"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(r1c1ToA1(c.r1c1, c.row, c.column), c.a1) << c.r1c1;
    EXPECT_THROW(r1c1ToA1("=R[-10]C", 5, 1), EgxCommonException);
}

TEST(XlsxFormula, EvaluatesTheGrammarOfReports) {
    // A1..A3 = 1, 2, 3; B1 = "Всего:"; B3 = "всего:"; C1 = "x"; D1 is empty.
    const auto cell = [](int row, int column) -> FormulaValue {
        if (column == 1 && row <= 3)
            return double(row);
        if (column == 2 && row == 1)
            return QString("Всего:");
        if (column == 2 && row == 3)
            return QString("всего:");
        if (column == 3 && row == 1)
            return QString("x");
        if (column == 5)
            return {}; // an error
        return 0.0;
    };
    const struct {
        const char* formula;
        FormulaValue expected;
    } cases[] = {
        {"A1+A2*A3", 7.0},
        {"(A1+A2)*A3-A3/A3", 8.0},
        {"-A1+D1", -1.0},
        {"SUM(A1:A3)", 6.0},
        {"SUM(A1:C3,10,A1*2)", 18.0}, // texts in ranges are passed over
        {"SUMIF(B1:B3,\"Всего:\",A1:A3)", 4.0},
        {"SUMIF(A1:A3,2)", 2.0},
        {"1.5E2+0.5", 150.5},
        {"\"a\"\"b\"", QString("a\"b")},
        {"C1+1", {}},
        {"A1/D1", {}},
        {"SUM(E1:E2)", {}},
        {"E1+1", {}},
        {"MAX(A1)", {}},
        {"A1+", {}},
        {"((((1))))", 1.0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(evaluateFormula(c.formula, cell), c.expected) << c.formula;
    EXPECT_EQ(evaluateFormula(QString(100'000, '(') + "1" + QString(100'000, ')'), cell), FormulaValue());
    EXPECT_EQ(evaluateFormula(QString(100'000, '-') + "1", cell), FormulaValue());
}

TEST_F(XlsxTest, WhatIsWrittenReadsBack) {
    Workbook book;
    Sheet& volumes = book.addSheet("Сведения об V древесины");
    Sheet& second = book.addSheet();
    EXPECT_EQ(second.name(), "Лист2");
    second.setName("МДО");
    EXPECT_THROW(second.setName("сведения об v древесины"), EgxCommonException);
    EXPECT_THROW(second.setName("a/b"), EgxCommonException);

    volumes.setValue(1, 1, "Название");
    volumes.setValue(2, 1, 12.5);
    volumes.setValue(3, 1, 7);
    volumes.setValue(4, 1, "=SUM(A1:A3)"); // text from outside stays text
    volumes.setValue(5, 1, QString("  два\tслова \x01 _x0041_ "));
    volumes.setValue(6, 1, true);
    volumes.setFormulaR1C1(7, 1, "=R[-5]C+R[-4]C");
    volumes.setFormula(8, 1, "SUM(A2:A3)*2");
    volumes.setFormula(9, 1, "A1+1"); // text in arithmetic: no cached value
    volumes.merge({10, 1, 10, 18});
    EXPECT_THROW(volumes.merge({10, 2, 11, 2}), EgxCommonException);
    volumes.format({10, 1, 10, 18}, [](Style& style) {
        style.fontName = "Times New Roman";
        style.fontSize = 12;
        style.bold = true;
        style.horizontal = Horizontal::CenterAcross;
        style.vertical = Vertical::Center;
        style.wrap = true;
        style.rotation = 90;
    });
    volumes.format(Range::cell(2, 1), [](Style& style) { style.numberFormat = "0.0000"; });
    volumes.drawBorders({2, 1, 3, 2});
    volumes.setColumnWidth(3, 15);
    volumes.setRowHeight(10, 32);
    volumes.setShowZeros(false);
    book.save(path("book.xlsx"));

    EXPECT_EQ(volumes.value(7, 1), Variant(19.5));
    EXPECT_EQ(volumes.value(8, 1), Variant(39.0));
    EXPECT_TRUE(volumes.value(9, 1).isEmpty());

    // Cycles and chains too deep for the stack get no cached value, and the file is still written.
    Sheet& chains = book.addSheet("Цепочки");
    chains.setFormula(1, 1, "B1+1");
    chains.setFormula(1, 2, "A1+1");
    chains.setValue(1, 3, 1);
    for (int row = 2; row <= 100'000; ++row) {
        chains.setFormula(row, 3, QString("C%1+1").arg(row - 1)); // computed from the top down
        chains.setFormula(row, 4, QString("D%1+1").arg(row + 1)); // the first needs all below it
    }
    book.save(path("chains.xlsx"));
    EXPECT_TRUE(chains.value(1, 1).isEmpty());
    EXPECT_EQ(chains.value(1500, 3), Variant(1500.0));
    EXPECT_TRUE(chains.value(2, 4).isEmpty());

    const Workbook read = Workbook::load(path("book.xlsx"));
    ASSERT_EQ(read.sheetCount(), 2);
    const Sheet& sheet = read.sheet(1);
    EXPECT_EQ(sheet.name(), "Сведения об V древесины");
    EXPECT_EQ(read.sheet(2).name(), "МДО");
    EXPECT_EQ(sheet.value(1, 1), Variant("Название"));
    EXPECT_EQ(sheet.value(2, 1), Variant(12.5));
    EXPECT_EQ(sheet.text(3, 1), "7");
    EXPECT_EQ(sheet.value(4, 1), Variant("=SUM(A1:A3)"));
    EXPECT_TRUE(sheet.find(4, 1)->formula.isEmpty());
    EXPECT_EQ(sheet.value(5, 1), Variant(QString("  два\tслова \x01 _x0041_ ")));
    EXPECT_EQ(sheet.value(6, 1), Variant(true));
    EXPECT_EQ(sheet.find(7, 1)->formula, "A2+A3");
    EXPECT_EQ(sheet.value(7, 1), Variant(19.5));
    EXPECT_EQ(sheet.merges(), std::vector<Range>{(Range{10, 1, 10, 18})});
    EXPECT_NEAR(*sheet.columnWidth(3), 15, 0.01);
    EXPECT_EQ(sheet.rowHeight(10), 32);
    EXPECT_FALSE(sheet.showZeros());
    EXPECT_TRUE(read.sheet(2).showZeros());
}

TEST_F(XlsxTest, LibreOfficeOpensOurBookAndAgreesWithItsFormulas) {
    if (office::findOffice().isEmpty())
        GTEST_SKIP() << "LibreOffice is not installed";
    Workbook book;
    Sheet& sheet = book.addSheet("Лист с формулами");
    sheet.setValue(1, 1, 2.5);
    sheet.setValue(2, 1, 4);
    sheet.setValue(1, 2, "=1+1");
    sheet.setValue(3, 2, "Всего:");
    sheet.setFormulaR1C1(3, 1, "=R[-2]C*R[-1]C");
    sheet.setFormula(4, 1, "SUMIF(B1:B3,\"Всего:\",A1:A3)+SUM(A1:A2)");
    // A wrong cached value shows whether LibreOffice computes or only repeats.
    sheet.setFormula(5, 1, "A1+A2", 100.0);
    sheet.merge({6, 1, 6, 3});
    book.addSheet("МДО").setValue(1, 1, "второй");
    book.save(path("ours.xlsx"));

    const QStringList csv = office::convertWorkbook(
        path("ours.xlsx"), "csv:Text - txt - csv (StarCalc):44,34,76,1,,0,false,true,false,false,false,-1",
        path("csv"));
    ASSERT_EQ(csv.size(), 2);
    EXPECT_TRUE(csv[0].endsWith("book-Лист с формулами.csv")) << csv[0].toStdString();
    EXPECT_EQ(csvOf(csv[0]), "2.5,=1+1\n4,\n10,Всего:\n16.5,\n6.5,\n");
    EXPECT_EQ(csvOf(csv[1]), "второй\n");

    // And a book that LibreOffice wrote reads back, merges, formulas and dates included.
    const QString converted = office::convertWorkbook(path("ours.xlsx"), "xlsx", path("again")).value(0);
    const Workbook again = Workbook::load(converted);
    ASSERT_EQ(again.sheetCount(), 2);
    EXPECT_EQ(again.sheet(1).value(3, 1), Variant(10.0));
    EXPECT_EQ(again.sheet(1).find(3, 1)->formula, "A1*A2");
    EXPECT_EQ(again.sheet(1).value(1, 2), Variant("=1+1"));
    EXPECT_EQ(again.sheet(1).merges(), std::vector<Range>{(Range{6, 1, 6, 3})});
}

TEST_F(XlsxTest, DatesOfBothSystems) {
    const QDateTime day(QDate(2024, 3, 5), QTime(0, 0));
    EXPECT_EQ(dateSerial(day), 45356);
    EXPECT_EQ(serialDate(45356), day);
    EXPECT_EQ(serialDate(1), QDateTime(QDate(1900, 1, 1), QTime(0, 0)));
    EXPECT_EQ(serialDate(45356 - 1462, true), day);
}

TEST_F(XlsxTest, ReadsStrictPrefixedBooksWithRichInlineAndDatedCells) {
    const QByteArray relations = "http://purl.oclc.org/ooxml/officeDocument/relationships";
    writeZip(path("strict.xlsx"),
             {{.name = "_rels/.rels",
               .content = "<Relationships xmlns='http://schemas.openxmlformats.org/package/2006/relationships'>"
                          "<Relationship Id='a' Type='" +
                          relations +
                          "/officeDocument' Target='/book/main.xml'/>"
                          "</Relationships>"},
              {.name = "book/_rels/main.xml.rels",
               .content = "<Relationships><Relationship Id='s1' Type='" + relations +
                          "/worksheet' Target='cells/one.xml'/><Relationship Id='t' Type='" + relations +
                          "/sharedStrings' Target='text.xml'/><Relationship Id='st' Type='" + relations +
                          "/styles' Target='../book/look.xml'/></Relationships>"},
              {.name = "book/main.xml",
               .content = "<x:workbook xmlns:x='http://purl.oclc.org/ooxml/spreadsheetml/main' xmlns:r='" + relations +
                          "'><x:workbookPr date1904='true'/><x:sheets><x:sheet name='Рубки' r:id='s1'/>"
                          "</x:sheets></x:workbook>"},
              {.name = "book/text.xml",
               .content = "<x:sst xmlns:x='m'><x:si><x:r><x:t>Сосна </x:t></x:r><x:r><x:t>обыкновенная</x:t></x:r>"
                          "<x:rPh><x:t>hint</x:t></x:rPh></x:si><x:si><x:t>_x0041_</x:t></x:si></x:sst>"},
              {.name = "book/look.xml",
               .content = "<x:styleSheet xmlns:x='m'><x:numFmts><x:numFmt numFmtId='170' "
                          "formatCode='[$-419]dd\\.mm\\.yyyy'/><x:numFmt numFmtId='171' formatCode='\"d\"0.00'/>"
                          "</x:numFmts><x:cellXfs><x:xf numFmtId='0'/><x:xf numFmtId='170'/><x:xf numFmtId='171'/>"
                          "<x:xf numFmtId='14'/></x:cellXfs></x:styleSheet>"},
              {.name = "book/cells/one.xml",
               .content = "<x:worksheet xmlns:x='m'><x:sheetData><x:row r='2'><x:c t='s'><x:v>0</x:v></x:c>"
                          "<x:c t='inlineStr'><x:is><x:t>Ель</x:t></x:is></x:c><x:c s='1'><x:v>43900</x:v></x:c>"
                          "<x:c s='2'><x:v>12</x:v></x:c><x:c t='b'><x:v>1</x:v></x:c><x:c t='s'><x:v>1</x:v></x:c>"
                          "<x:c r='H2' t='str'><x:f>A2&amp;B2</x:f><x:v>Сосна обыкновеннаяЕль</x:v></x:c>"
                          "<x:c r='I2' t='e'><x:v>#DIV/0!</x:v></x:c></x:row></x:sheetData>"
                          "<x:mergeCells><x:mergeCell ref='A5:C6'/></x:mergeCells></x:worksheet>"}});
    const Workbook book = Workbook::load(path("strict.xlsx"));
    ASSERT_EQ(book.sheetCount(), 1);
    const Sheet& sheet = book.sheet(1);
    EXPECT_EQ(sheet.name(), "Рубки");
    EXPECT_EQ(sheet.text(2, 1), "Сосна обыкновенная");
    EXPECT_EQ(sheet.text(2, 2), "Ель");
    EXPECT_EQ(sheet.text(2, 3), "11.03.2024"); // 43900 days after 1904
    EXPECT_EQ(sheet.text(2, 4), "12");         // a "d" in quotes makes no date
    EXPECT_EQ(sheet.value(2, 5), Variant(true));
    EXPECT_EQ(sheet.text(2, 6), "A");
    EXPECT_EQ(sheet.find(2, 8)->formula, "A2&B2");
    EXPECT_EQ(sheet.text(2, 8), "Сосна обыкновеннаяЕль");
    EXPECT_EQ(sheet.text(2, 9), "#DIV/0!");
    EXPECT_EQ(sheet.usedRange(), (Range{2, 1, 2, 9}));
    EXPECT_EQ(sheet.merges(), std::vector<Range>{(Range{5, 1, 6, 3})});
}

TEST_F(XlsxTest, DamagedOrForeignFilesAreRefusedWithTheirName) {
    writeFile(path("text.xlsx"), "not a workbook");
    writeZip(path("docx.xlsx"), {{.name = "word/document.xml", .content = "<w:document/>"}});
    writeZip(path("doctype.xlsx"),
             {{.name = "_rels/.rels",
               .content = "<!DOCTYPE r [<!ENTITY e 'x'>]><Relationships><Relationship Id='1' "
                          "Type='http://x/officeDocument' Target='xl/workbook.xml'/></Relationships>"}});
    Workbook book;
    book.addSheet().setValue(1, 1, "целая");
    book.save(path("whole.xlsx"));
    const QByteArray whole = readFile(path("whole.xlsx"));
    writeFile(path("truncated.xlsx"), whole.left(whole.size() / 2));
    // An encrypted workbook is a compound document, not a ZIP package.
    writeFile(path("encrypted.xlsx"), QByteArray("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1").leftJustified(4096, '\0'));
    EXPECT_EQ(Workbook::load(path("whole.xlsx")).sheet(1).text(1, 1), "целая");
    for (const char* name :
         {"text.xlsx", "docx.xlsx", "doctype.xlsx", "missing.xlsx", "truncated.xlsx", "encrypted.xlsx"}) {
        try {
            Workbook::load(path(name));
            ADD_FAILURE() << name;
        } catch (const EgxException& error) {
            EXPECT_TRUE(QString(error.what()).contains(name)) << error.what();
            EXPECT_FALSE(QString(error.what()).contains("XLSX.")) << error.what();
        }
    }
}

TEST_F(XlsxTest, AFormulaWithoutItsResultIsComputedAndABadCellNamesItsSheet) {
    const std::vector<ZipEntry> parts = oneSheetBook();
    const auto withSheet = [&](const QString& name, const QByteArray& cells) { return withCells(parts, name, cells); };
    const Workbook formulas = Workbook::load(withSheet("formulas.xlsx", "<row r='1'><c r='A1'><v>2</v></c>"
                                                                        "<c r='B1'><f>A1*3</f></c>"
                                                                        "<c r='C1'><f>B1+A1</f><v></v></c>"
                                                                        "<c r='D1'><f>NOSUCH(A1)</f></c></row>"));
    const Sheet& computed = formulas.sheet(1);
    EXPECT_EQ(computed.text(1, 2), "6");
    EXPECT_EQ(computed.text(1, 3), "8");
    EXPECT_TRUE(computed.value(1, 4).isEmpty()) << "left to the import, which names it";
    EXPECT_EQ(computed.find(1, 4)->formula, "NOSUCH(A1)");

    // The main part twice, in names that differ in case alone.
    std::vector<ZipEntry> twoMains = parts;
    twoMains.push_back({.name = "XL/Workbook.xml", .content = "<workbook/>"});
    writeZip(path("two mains.xlsx"), twoMains);
    const std::pair<QString, const char*> refused[] = {
        {path("two mains.xlsx"), "часть XL/Workbook.xml записана в книге дважды"},
        {withSheet("index.xlsx", "<row r='2'><c r='B2' t='s'><v>abc</v></c></row>"),
         "лист \"Рубки\": ячейка B2 ссылается на несуществующую строку (abc)"},
        {withSheet("huge.xlsx", "<row r='3'><c r='C3'><v>1e999</v></c></row>"),
         "лист \"Рубки\": ячейка C3 содержит не число: 1e999"},
        {withSheet("cp1251.xlsx",
                   "<row r='1'><c r='A1' t='inlineStr'><is><t>" + toAnsi("Сосна") + "</t></is></c></row>"),
         "часть xl/worksheets/sheet1.xml не является правильным XML. Строка 1, столбец 131: байты, недопустимые в "
         "кодировке UTF-8"},
        {withSheet("duplicate.xlsx", "<row r='1'><c r='A1' r='B1'><v>1</v></c></row>"),
         "часть xl/worksheets/sheet1.xml не является правильным XML. Строка 1, столбец 116: атрибут повторён"},
        {withSheet("row twice.xlsx", "<row r='1'><c r='A1'><v>1</v></c></row><row r='2'><c r='A2'><v>2</v></c></row>"
                                     "<row r='2'><c r='B2'><v>3</v></c></row>"),
         "лист \"Рубки\": строка 2 записана дважды"},
        {withSheet("cell twice.xlsx", "<row r='1'><c r='A1'><v>1</v></c><c r='B1'><v>2</v></c><c r='A1'><v>3</v></c>"
                                      "</row>"),
         "лист \"Рубки\": ячейка A1 записана дважды"},
        {withSheet("counted twice.xlsx", "<row><c r='B1'><v>1</v></c><c><v>2</v></c></row>"
                                         "<row><c r='C2'><v>1</v></c><c r='B2'><v>2</v></c><c><v>3</v></c></row>"),
         "лист \"Рубки\": ячейка C2 записана дважды"},
    };
    for (const auto& [file, message] : refused) {
        try {
            Workbook::load(file);
            ADD_FAILURE() << file.toStdString();
        } catch (const EgxException& error) {
            EXPECT_TRUE(error.message().contains(QString::fromUtf8(message))) << error.what();
        }
    }
}

// A sheet over a megabyte is judged beside its reading: its cells are those that a small sheet gives for the same
// text, and a fault of its XML is told before what its cells would have been refused for.
TEST_F(XlsxTest, ALargeSheetReadsAsASmallOneAndItsXmlFaultComesFirst) {
    const std::vector<ZipEntry> parts = oneSheetBook();
    const auto withSheet = [&](const QString& name, const QByteArray& cells) { return withCells(parts, name, cells); };
    // Every kind of cell: inline, formula and error text, a number, a Boolean, a date, a styled blank, one without
    // its address.
    const auto row = [](int number) {
        const QByteArray r = QByteArray::number(number);
        return "<row r='" + r + "'><c r='A" + r + "' t='inlineStr'><is><t>Выдел_x0041_ " + r + "</t></is></c><c r='B" +
               r + "'><v>" + r + ".25</v></c><c r='C" + r + "' t='b'><v>1</v></c><c r='D" + r + "' t='str'><f>A" + r +
               "</f><v>x</v></c><c r='E" + r + "' t='e'><v>#N/A</v></c><c r='F" + r +
               "' t='d'><v>2024-03-11T10:20:00</v></c><c r='G" + r + "' s='1'/><c><v>7</v></c></row>";
    };
    constexpr int last = 8000;
    const std::vector<int> sampled = {1, 2, 3, last};
    QByteArray small, large;
    for (const int number : sampled)
        small += row(number);
    for (int number = 1; number <= last; ++number)
        large += row(number);
    ASSERT_GT(large.size(), 1 << 20);
    const Workbook smallBook = Workbook::load(withSheet("small.xlsx", small));
    const Workbook largeBook = Workbook::load(withSheet("large.xlsx", large));
    const Sheet &fewer = smallBook.sheet(1), &more = largeBook.sheet(1);
    ASSERT_EQ(more.lastRow(), last);
    for (const int number : sampled) {
        const auto& expected = fewer.rows()[size_t(number - 1)].cells;
        const auto& read = more.rows()[size_t(number - 1)].cells;
        ASSERT_EQ(read.size(), 8u) << number;
        ASSERT_EQ(read.size(), expected.size()) << number;
        for (size_t at = 0; at < read.size(); ++at) {
            EXPECT_EQ(read[at].first, expected[at].first) << number;
            EXPECT_EQ(read[at].second.value.type(), expected[at].second.value.type()) << number << ", " << at;
            EXPECT_EQ(read[at].second.value, expected[at].second.value) << number << ", " << at;
            EXPECT_EQ(read[at].second.formula, expected[at].second.formula) << number << ", " << at;
        }
    }
    EXPECT_EQ(more.text(last, 1), QString("ВыделA %1").arg(last));
    EXPECT_EQ(more.value(last, 2), Variant(last + 0.25));
    EXPECT_EQ(more.find(last, 4)->formula, QString("A%1").arg(last));
    EXPECT_EQ(more.value(2, 8), Variant(7.0));

    // A cell written twice in the first row, an attribute twice on the last line.
    const QString faulty =
        withSheet("faulty.xlsx", "<row r='1'><c r='A1'><v>1</v></c><c r='A1'><v>2</v></c></row>" + large +
                                     "\n<row r='99999'><c r='A99999' r='B1'><v>1</v></c></row>");
    try {
        Workbook::load(faulty);
        ADD_FAILURE() << "a sheet that is no XML was taken";
    } catch (const EgxException& error) {
        EXPECT_TRUE(error.message().contains(
            "часть xl/worksheets/sheet1.xml не является правильным XML. Строка 2, столбец 36: атрибут повторён"))
            << error.what();
    }
}

TEST_F(XlsxTest, RowsOfALargeSheetAreFoundPastMarkupThatLooksLikeTheirTags) {
    std::vector<ZipEntry> parts = oneSheetBook();
    // Prefixed names, and an end of the sheet data or a row inside a comment, an instruction and a character section.
    const auto row = [](int number) {
        const QByteArray r = QByteArray::number(number);
        return "<x:row r='" + r + "'><!-- </x:sheetData> --><x:c r='A" + r +
               "' t='inlineStr'><x:is><x:t><![CDATA[</x:row></x:sheetData>]]></x:t></x:is></x:c><?pi <x:row>?><x:c r='B" +
               r + "'><x:v>" + r + "</x:v></x:c></x:row>\n<x:row r='" + QByteArray::number(number + 1) + "'/>";
    };
    const auto book = [&](const QString& name, int rows) {
        QByteArray data;
        for (int number = 1; number < 2 * rows; number += 2)
            data += row(number);
        EXPECT_GT(data.size(), 4 << 20); // rows parsed in several batches
        for (ZipEntry& entry : parts)
            if (entry.name == "xl/worksheets/sheet1.xml")
                entry.content = "<x:worksheet xmlns:x='http://schemas.openxmlformats.org/spreadsheetml/2006/main'>"
                                "<x:sheetData>" +
                                data +
                                "</x:sheetData><x:mergeCells><x:mergeCell ref='C1:D2'/></x:mergeCells>"
                                "</x:worksheet>";
        writeZip(path(name), parts);
        return Workbook::load(path(name));
    };
    const Workbook large = book("large.xlsx", 30000);
    const Sheet& sheet = large.sheet(1);
    ASSERT_EQ(sheet.lastRow(), 59999);
    for (int number = 1; number < 60000; number += 2) {
        const auto& cells = sheet.rows()[size_t(number - 1)].cells;
        ASSERT_EQ(cells.size(), 2u) << number;
        ASSERT_EQ(cells[0].second.value, Variant("</x:row></x:sheetData>")) << number;
        ASSERT_EQ(cells[1].second.value, Variant(double(number))) << number;
        ASSERT_TRUE(sheet.rows()[size_t(number)].cells.empty()) << number;
    }
    EXPECT_EQ(sheet.merges(), std::vector<Range>{(Range{1, 3, 2, 4})});
}

TEST(XlsxMerges, ManyRangesAreFoundByTheirCells) {
    Workbook book;
    Sheet& sheet = book.addSheet();
    for (int row = 1; row <= 20'000; row += 2)
        for (int column = 1; column <= 6; column += 2)
            sheet.merge({row, column, row + 1, column + 1});
    sheet.merge({20'001, 1, 1'048'576, 200});
    EXPECT_THROW(sheet.merge({2, 2, 3, 3}), EgxException);
    EXPECT_THROW(sheet.merge({30'000, 100, 30'000, 300}), EgxException);
    EXPECT_EQ(sheet.merges().size(), 30'001u);
    EXPECT_EQ(*sheet.mergeAt(1'234, 4), (Range{1'233, 3, 1'234, 4}));
    EXPECT_EQ(*sheet.mergeAt(500'000, 200), (Range{20'001, 1, 1'048'576, 200}));
    EXPECT_EQ(sheet.mergeAt(1'234, 7), nullptr);
    EXPECT_EQ(sheet.mergeAt(500'000, 201), nullptr);
}

/// The unpacked size of a part of a package.
qsizetype partSize(const QString& file, const QString& name) {
    for (const ZipEntry& entry : readZip(file))
        if (entry.name == name)
            return entry.content.size();
    return -1;
}

// A sheet is judged as a file is, in pieces and by our limits alone: LibreOffice's own book of 20,000 rows, whose
// sheet is over 10 MB, reads whole.
TEST_F(XlsxTest, ASheetOverTenMegabytesThatLibreOfficeWroteReads) {
    if (office::findOffice().isEmpty())
        GTEST_SKIP() << "LibreOffice is not installed";
    constexpr int rows = 20000, columns = 20;
    QByteArray csv;
    for (int row = 1; row <= rows; ++row) {
        QByteArrayList cells;
        for (int column = 1; column <= columns; ++column)
            cells << QByteArray::number(row * 100 + column);
        csv += cells.join(',') + '\n';
    }
    writeFile(path("rows.csv"), csv);
    // As a user makes it: LibreOffice Calc opens the table by its name and saves it as a workbook.
    QProcess office;
    office.setProcessChannelMode(QProcess::MergedChannels);
    office.start(office::findOffice(),
                 {"--headless", "-env:UserInstallation=" + QUrl::fromLocalFile(path("profile")).toString(),
                  "--convert-to", "xlsx", "--outdir", path("converted"), path("rows.csv")});
    ASSERT_TRUE(office.waitForFinished(120000)) << office.readAll().constData();
    const QString converted = path("converted/rows.xlsx");
    ASSERT_GT(partSize(converted, "xl/worksheets/sheet1.xml"), 10'000'000);
    const Workbook book = Workbook::load(converted);
    const Sheet& sheet = book.sheet(1);
    ASSERT_EQ(sheet.lastRow(), rows);
    for (const int row : {1, rows / 2, rows})
        for (const int column : {1, columns})
            EXPECT_EQ(sheet.value(row, column), Variant(double(row * 100 + column))) << row << ", " << column;
}

// So does a book of 200,000 rows that we wrote; a text of a cell is taken up to the limit of one text and refused
// past it, naming the limit.
TEST_F(XlsxTest, OurBookOf200000RowsReadsAndATextPastTheLimitIsRefusedNamingIt) {
    constexpr int rows = 200000;
    Workbook book;
    Sheet& written = book.addSheet("Выделы");
    for (int row = 1; row <= rows; ++row) {
        written.setValue(row, 1, row);
        written.setValue(row, 2, Format("Выдел %d", row));
        written.setValue(row, 3, row * 0.25);
    }
    book.save(path("large.xlsx"));
    const Workbook read = Workbook::load(path("large.xlsx"));
    const Sheet& sheet = read.sheet(1);
    ASSERT_EQ(sheet.lastRow(), rows);
    EXPECT_EQ(sheet.text(rows, 2), Format("Выдел %d", rows));
    EXPECT_EQ(sheet.value(rows, 3), Variant(rows * 0.25));

    for (const int size : {XmlLimits::text - 1, XmlLimits::text + 1}) {
        Workbook one;
        one.addSheet("Лист").setValue(1, 1, QString(size, 'x'));
        one.save(path("text.xlsx"));
        if (size <= XmlLimits::text)
            EXPECT_EQ(Workbook::load(path("text.xlsx")).sheet(1).text(1, 1).size(), size);
        else
            try {
                Workbook::load(path("text.xlsx"));
                ADD_FAILURE() << "a text over the limit was taken";
            } catch (const EgxException& error) {
                EXPECT_TRUE(error.message().contains("длиннее 10000000 байт")) << error.what();
            }
    }
}

} // namespace
} // namespace kivo::xlsx
