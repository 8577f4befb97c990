#include "framework/core/archive.h"
#include "framework/core/files.h"
#include "framework/core/xml_judge.h"
#include "platform/office/libre_office.h"
#include "tests/support/printed.h"

#include <QImage>

using namespace kivo;
using namespace kivo::docx;
using namespace kivo::test;

namespace {

QByteArray partOf(const QString& file, const QString& name) {
    return runTool("unzip", {"-p", file, name}).output;
}

/// A document as another program would write it.
Document foreign(const TempFolder& folder, const QByteArray& body) {
    const QString path = folder.path("foreign.dot");
    Document().save(path);
    std::vector<ZipEntry> entries = readZip(path);
    for (ZipEntry& entry : entries) {
        if (entry.name == "word/document.xml")
            entry.content.replace("<w:p/>", body);
    }
    entries.push_back({"custom/item.xml", "<kept/>", {}, false});
    writeZip(path, entries);
    return Document::load(path);
}

QString picture(const TempFolder& folder, const QString& name, QSize size, int dpi, Qt::GlobalColor color) {
    QImage image(size, QImage::Format_RGB32);
    image.fill(color);
    image.setDotsPerMeterX(qRound(dpi / 0.0254));
    image.setDotsPerMeterY(qRound(dpi / 0.0254));
    image.save(folder.path(name));
    return folder.path(name);
}

} // namespace

TEST(Docx, CountsOnePositionForEachCharacterAndMark) {
    Document document;
    document.appendParagraph("Ёж\tя");
    Table table = appendTable(document, "|ab");
    document.addSection();
    EXPECT_EQ(document.text(), "Ёж\tя\r\r\aab\r\a\r\a\f\r");
    EXPECT_EQ(table.range().start(), 5);
    EXPECT_EQ(table.range().end(), 10);
    EXPECT_EQ(document.section(1).range().end(), 11);
    for (int position = 5; position < 10; ++position)
        EXPECT_EQ(document.range(position, position).cell()->table(), table) << position;
    EXPECT_EQ(document.range(10, 10).sectionNumber(), 1);
    EXPECT_EQ(document.range(11, 11).sectionNumber(), 2);

    Cell cell = table.cell(1, 2);
    cell.setText(cell.text() + "c\r\nd\ne");
    EXPECT_EQ(cell.text(), "ab\rc\rd\re\r\a");
}

TEST(Docx, KeepsForeignMarkupAndFormatsWhileEditing) {
    TempFolder folder;
    Document document = foreign(
        folder,
        "<w:bookmarkStart w:id='7' w:name='Начало'/><w:bookmarkEnd w:id='7'/><w:p w:rsidR='00AB'>"
        "<w:hyperlink w:anchor='x'><w:r><w:rPr><w:rFonts w:ascii=\"Arial Cyr\"/><w:b/></w:rPr><w:t>один</w:t></w:r>"
        "</w:hyperlink><w:r><w:t xml:space='preserve'> </w:t></w:r><w:bookmarkStart w:id='8' w:name='Тн_1'/>"
        "<w:r><w:rPr><w:i/></w:rPr><w:t>два</w:t></w:r><w:bookmarkEnd w:id='8'/><w:r><w:t>!</w:t></w:r></w:p>");
    document.range(1, 3).remove();
    document.bookmark("тН_1").setText("<три>");
    document.bookmark("начало").insertAfter("б");
    document.bookmark("начало").insertAfter("а");
    EXPECT_EQ(document.text(), "абон <три>!\r");
    EXPECT_EQ(document.bookmark("Начало").range().start(), 0);

    const QString saved = folder.path("saved.docx");
    document.save(saved);
    const QString xml = partOf(saved, "word/document.xml");
    EXPECT_THAT(xml, HasText("w:rsidR=\"00AB\""));
    EXPECT_THAT(xml, HasText("<w:rFonts w:ascii=\"Arial\"/><w:b/></w:rPr><w:t xml:space=\"preserve\">н<"));
    EXPECT_THAT(xml, HasText("<w:i/></w:rPr><w:t xml:space=\"preserve\">&lt;три"));
    EXPECT_EQ(partOf(saved, "custom/item.xml"), "<kept/>");
    EXPECT_EQ(Document::load(saved).text(), document.text());
    EXPECT_THAT(errorOf([&] { Document::load(folder.write("old.dot", "no archive")); }), HasText("old.dot"));
}

TEST(Docx, BookmarksOutliveCellTextsAndRowsButAreNeverCopied) {
    Document document;
    document.appendParagraph("head");
    Table table = appendTable(document, "@Метка|x/y|z");
    document.appendParagraph();
    table.cell(1, 1).setText("new");
    table.insertRows(1, 2);
    table.addRows();
    EXPECT_EQ(tableText(table), "|/|/new|x/y|z/|");
    EXPECT_EQ(document.bookmark("Метка").cell().rowIndex(), 3);
    table.deleteRow(3);
    EXPECT_EQ(document.bookmark("Метка").cell().plainText(), "y");

    Range block = document.range(table.range().start() - 1, table.range().end() + 1);
    const int end = document.content().end() - 1;
    document.range(end, end).paste(block.copy());
    EXPECT_EQ(document.bookmarkNames(), QStringList{"Метка"});
    block.remove();
    EXPECT_FALSE(document.hasBookmark("Метка"));
    ASSERT_EQ(document.tables().size(), 1u);
    EXPECT_EQ(tableText(document.table(1)), "|/|/y|z/|");
    EXPECT_TRUE(document.text().startsWith("head\r\r\a"));
}

TEST(Docx, MergesRenumberAcrossButNotDown) {
    Document document;
    Table table = appendTable(document, "a|b|c/d||f/g|h|i");
    table.cell(1, 1).merge(table.cell(1, 2));
    table.cell(2, 2).merge(table.cell(3, 2));
    table.cell(2, 1).merge(table.cell(3, 1));
    EXPECT_EQ(tableText(table), "a\rb|c/d\rg|h|f/i");
    EXPECT_EQ(table.cell(1, 2).plainText(), "c");
    EXPECT_EQ(table.cell(3, 3).plainText(), "i");
    EXPECT_EQ(table.cell(1, 1).width(), 320);
    EXPECT_THAT(errorOf([&] { table.cell(3, 1); }), HasText("нет ячейки"));
    table.addRows();
    table.deleteRow(2);
    EXPECT_EQ(tableText(table), "a\rb|c/d\rg|h|i/||");
}

TEST(Docx, AbsurdNumbersInATemplateDoNotOverflow) {
    const TempFolder folder;
    Document document =
        foreign(folder, R"(<w:tbl><w:tblGrid><w:gridCol w:w="9"/><w:gridCol w:w="2147483647"/></w:tblGrid>
        <w:tr><w:tc><w:p/></w:tc><w:tc><w:p/></w:tc></w:tr></w:tbl>
        <w:p><w:bookmarkStart w:id="2147483647" w:name="a"/><w:bookmarkEnd w:id="2147483647"/></w:p>)");
    EXPECT_LE(document.table(1).cell(1, 2).width(), 22 * 72);
}

TEST(Docx, TablesWithDifferentGridsJoinAndKeepTheirWidths) {
    Document document;
    Table upper = appendTable(document, "a|b");
    document.appendParagraph("between");
    const Table lower = appendTable(document, "@c|d|e");
    document.range(upper.range().end(), lower.range().start()).remove();
    appendTable(document, "f").joinToPrevious();
    ASSERT_EQ(document.tables().size(), 1u);
    EXPECT_EQ(tableText(upper), "a|b/|d|e/f");
    EXPECT_EQ(document.bookmark("c").table(), upper);
    upper.cell(3, 1).setWidth(500);
    std::vector<double> widths;
    for (const Cell& cell : upper.cells())
        widths.push_back(cell.width());
    EXPECT_THAT(widths, testing::ElementsAre(240, 240, 160, 160, 160, 500));
}

// A row's widths set at once shape every row as setting them cell by cell does, also where rows differ in their grid.
TEST(Docx, WidthsOfARowSetAtOnceAreThoseSetOneByOne) {
    const auto joined = [](Document& document) {
        Table upper = appendTable(document, "a|b|c");
        document.appendParagraph("between");
        const Table lower = appendTable(document, "d|e/f");
        document.range(upper.range().end(), lower.range().start()).remove();
        return upper;
    };
    const auto widthsOf = [](const Table& table) {
        std::vector<double> widths;
        for (const Cell& cell : table.cells())
            widths.push_back(cell.width());
        return widths;
    };
    const std::vector<double> wanted = {60, 250, 90};
    Document each, once;
    Table byCell = joined(each), byRow = joined(once);
    for (int column = 1; column <= 3; ++column)
        byCell.cell(1, column).setWidth(wanted[size_t(column - 1)]);
    byRow.setWidths(1, wanted);
    EXPECT_EQ(widthsOf(byRow), widthsOf(byCell));
    EXPECT_EQ(widthsOf(byRow)[1], 250);
    EXPECT_THAT(errorOf([&] { byRow.setWidths(3, {10, 10, 10}); }), HasText("нет ячейки"));
}

TEST(Docx, DeletedSectionsLeaveNoBlankPages) {
    TempFolder folder;
    Document document;
    for (const char* text : {"first", "second", "third"}) {
        document.appendParagraph(text).addBookmark(text);
        document.addSection().setPage(Paper::A3, Orientation::Landscape);
    }
    document.addPageNumbers("Лист ");
    document.section(4).remove();
    document.section(2).remove();
    EXPECT_EQ(document.bookmarkNames(), (QStringList{"first", "third"}));
    document.save(folder.path("a.docx"));
    office::exportPdf(folder.path("a.docx"), folder.path("a.pdf"));
    EXPECT_EQ(pdfText(folder.path("a.pdf")).remove(' ').remove('\n'), "first\fЛист2third\f");
    EXPECT_THAT(QString(runTool("pdfinfo", {"-l", "2", folder.path("a.pdf")}).output), HasText("(A3)"));
}

TEST(Docx, PicturesAreSizedByResolutionAndReplacedInPlace) {
    TempFolder folder;
    Document document;
    Table table = appendTable(document, "@Чертеж|");
    EXPECT_EQ(document.bookmark("Чертеж").addPicture(picture(folder, "a.bmp", {300, 150}, 300, Qt::red)).size(),
              QSizeF(72, 36));
    Picture wide = table.cell(1, 2).addPicture(picture(folder, "b.tif", {2000, 1000}, 72, Qt::green));
    EXPECT_EQ(wide.size(), QSizeF(232, 116));
    wide.remove();
    document.save(folder.path("a.docx"));

    Document again = Document::load(folder.path("a.docx"));
    again.bookmark("Чертеж").table().pictures().at(0).replace(picture(folder, "c.bmp", {10, 10}, 96, Qt::blue));
    EXPECT_EQ(again.pictures().at(0).size(), QSizeF(72, 36));
    again.save(folder.path("a.docx"));
    EXPECT_EQ(runTool("unzip", {"-Z1", folder.path("a.docx"), "word/media/*"}).output.count(".png"), 1);
    EXPECT_EQ(QImage::fromData(partOf(folder.path("a.docx"), "word/media/*")).pixelColor(1, 1), QColor(Qt::blue));
    EXPECT_THAT(errorOf([&] { table.cell(1, 1).addPicture(folder.write("x.png", "text")); }), HasText("x.png"));
}

TEST(Docx, ShapesAreDrawnWhereTheirCellIs) {
    TempFolder folder;
    Document document;
    document.section(1).setMargins({50, 100, 50, 50});
    Table table = document.appendTable(2, {100, 200});
    table.setRowHeight(1, 40);
    table.setFormat({.alignment = Alignment::Center});
    table.cell(2, 1).addShape(
        {.kind = Shape::Kind::Rectangle, .x = -5, .y = 2, .width = 10, .height = 10, .fillColor = 0xFF0000});
    document.save(folder.path("a.docx"));
    office::exportPdf(folder.path("a.docx"), folder.path("a.pdf"));
    const QImage page = QImage::fromData(runTool("pdftoppm", {"-r", "72", "-png", folder.path("a.pdf")}).output);
    EXPECT_EQ(page.pixelColor(100, 147), QColor(Qt::red));
}

TEST(LibreOffice, RefreshesTheTableOfContentsAndKeepsBookmarks) {
    const CLocale plainLocale; // where LibreOffice cannot read the Russian paths of its profile and the document
    TempFolder folder;
    Document document;
    document.appendTableOfContents();
    document.appendParagraph("Введение", {}, {.pageBreakBefore = true, .outlineLevel = 1}).addBookmark("Метка");
    document.appendParagraph("Выводы", {}, {.pageBreakBefore = true, .outlineLevel = 1});
    EXPECT_TRUE(document.hasTableOfContents());
    const QString file = folder.path("проект 1.docx");
    document.save(file);
    office::refreshIndexes(file);
    const Document fresh = Document::load(file);
    EXPECT_THAT(fresh.text(), HasText("Введение\t2\rВыводы\t3"));
    EXPECT_TRUE(fresh.hasBookmark("Метка"));
}

TEST(LibreOffice, AFailedExportKeepsTheOldPdf) {
    TempFolder folder;
    Document().save(folder.path("a.docx"));
    const QString pdf = folder.write("a.pdf", "old");
    const QByteArray path = qgetenv("PATH");
    qputenv("PATH", folder.path().toUtf8());
    EXPECT_THAT(errorOf([&] { office::exportPdf(folder.path("a.docx"), pdf); }), HasText("не найден LibreOffice"));
    QFile::setPermissions(folder.write("soffice", "#!/bin/sh\nexec /bin/sleep 20\n"),
                          QFile::ExeOwner | QFile::ReadOwner);
    EXPECT_THAT(errorOf([&] { office::exportPdf(folder.path("a.docx"), pdf, 200); }), HasText("не закончил работу"));
    // What LibreOffice says of itself in English stays in the log.
    QFile::setPermissions(
        folder.write("soffice", "#!/bin/sh\necho 'Warning: failed to launch javaldx - java may not function' >&2\n"),
        QFile::ExeOwner | QFile::ReadOwner);
    for (const auto& run : std::initializer_list<std::function<void()>>{
             [&] { office::exportPdf(folder.path("a.docx"), pdf); },
             [&] { office::convertWorkbook(folder.write("b.xls", "\xD0\xCF\x11\xE0"), "xlsx", folder.path("out")); }}) {
        const QString error = errorOf(run);
        EXPECT_THAT(error, HasText("LibreOffice не смог"));
        EXPECT_FALSE(error.contains("java")) << error;
    }
    qputenv("PATH", path);
    EXPECT_EQ(readFile(pdf), "old");
}

TEST(LibreOffice, ALargePlanIsNotTakenForAHang) {
    TempFolder folder;
    const QString small = folder.write("small.docx", QByteArray(10'000, 'x'));
    const QString large = folder.write("large.docx", QByteArray(2'000'000, 'x')); // some 500 parcels
    EXPECT_EQ(office::timeLimitFor(small), 306'000);
    EXPECT_GT(office::timeLimitFor(large), 20 * 60'000);
}

// A template's part is judged as a file is: a part of 12 MB reads, and a text is taken up to the limit of one text and
// refused past it, naming the limit.
TEST(Docx, ALargePartReadsAndATextPastTheLimitIsRefusedNamingIt) {
    TempFolder folder;
    const QByteArray paragraph =
        "<w:p><w:r><w:t>" + QByteArray("Лесной участок № 5. ").repeated(400) + "</w:t></w:r></w:p>";
    const QByteArray body = paragraph.repeated(12 * 1024 * 1024 / paragraph.size() + 1);
    ASSERT_GT(body.size(), 12 * 1024 * 1024);
    EXPECT_EQ(foreign(folder, body).text().count("Лесной участок № 5."), 400 * (body.size() / paragraph.size()));
    const QByteArray under = "<w:p><w:r><w:t>" + QByteArray(XmlLimits::text - 1, 'x') + "</w:t></w:r></w:p>";
    EXPECT_GE(foreign(folder, under).text().size(), XmlLimits::text - 1);
    const QByteArray over = "<w:p><w:r><w:t>" + QByteArray(XmlLimits::text + 1, 'x') + "</w:t></w:r></w:p>";
    EXPECT_THAT(errorOf([&] { foreign(folder, over); }), HasText("длиннее 10000000 байт"));
    const QByteArray value = "<w:p><w:r><w:t w:x='" + QByteArray(XmlLimits::text + 1, 'x') + "'>a</w:t></w:r></w:p>";
    EXPECT_THAT(errorOf([&] { foreign(folder, value); }), HasText("длиннее 10000000 байт"));
}
