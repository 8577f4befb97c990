#include "platform/crypto/throwaway.h"
#include "platform/office/libre_office.h"
#include "tests/plan/print/print_fixture.h"
#include "tests/support/openssl_tool.h"

#include <QImage>

using namespace kivo;
using namespace kivo::test;

TEST(BookmarkStyles, ShapeTheirValues) {
    const struct {
        const char* attributes;
        const char* value;
        const char* expected;
    } cases[] = {
        {"StyleSource='STDATE'", "2021-03-05", "05.03.2021"},
        {"StyleSource='stDate'", "05.03.2021", "05.03.2021"},
        {"StyleSource='stDateText'", "05.03.2021", "05 марта 2021"},
        {"StyleSource='stDateText'", "05.13.2021", ""},
        {"StyleSource='stMonthIm'", "05.03.2021", "март"},
        {"StyleSource='stKlass'", "a=b=c", "b=c"},
        {"StyleSource='stSNILS'", "12345678901", "123-456-789 01"},
        {"StyleSource='stDash'", "", "-"},
        {"StyleSource='unknown'", "text", "text"},
        {"StyleSource='stOurs'", "text", "TEXT"},
        {"AlterSource1='/t/a' StyleAlterSource1='stKlass'", "", "имя"},
        {"AlterSource1='/t/a' Function='MonthOf'", "2021-03-05", "марта"},
        {"AlterSource1='/t/a' Function='MonthOfStr'", "05.xx.2021", "05.xx.2021"},
    };
    for (const auto& each : cases) {
        PrintedForm form(
            "<Item Caption='Поле' ControlType='ctTextEdit' XPath='/v'/><Item Caption='Поле' ControlType='ctGrid' XPath='/t'><Column XPath='/t/a'/></Item>",
            definition(Format("<Bookmark MarkName='Нет'/><Bookmark MarkName='М' Source='/v' %s/>", each.attributes),
                       {}));
        form.extensions.valueStyles = {{"stOurs", [](const BookmarkJob& job) { return job.value.toUpper(); }}};
        form->setValue("/v", each.value);
        form.setRows("/t", {{"1=имя"}});
        form.layout.appendParagraph().addBookmark("М");
        EXPECT_EQ(Trim(form.print().text()), each.expected) << each.attributes;
        ASSERT_EQ(form.ui.messages.size(), 1);
        EXPECT_THAT(form.ui.messages[0], HasText("Документ готов и записан в файл"));
    }
}

TEST(BookmarkStyles, FillTheirTables) {
    PrintedForm form(
        R"(<Item Caption='Поле' ControlType='ctKlass' XPath='/k'/><Item Caption='Поле' ControlType='ctGrid' XPath='/o'>
        <Column Caption='Вид' XPath='/o/Kind'/><Column Caption='Имя' XPath='/o/Name'/></Item>)",
        definition(R"(<Bookmark MarkName='Д' Source='/k' StyleSource='stDeclTable'>
        <Item Value='02,'/><Item Value='else'/><Item Value='07,01,'/></Bookmark>
        <Bookmark MarkName='Д' StyleSource='stDeclTable' Column='1'><Item Value='$221A'/></Bookmark>
        <Bookmark MarkName='В' Source='/o' StyleSource='stGovernance'/>
        <Bookmark MarkName='С' Source='/o' StyleSource='stTableVertical'/>)",
                   {}));
    form["/k"].setText("0101=02");
    form.setRows("/o", {{"6.3.3. Муниципальное образование", "Тверь"}});
    appendTable(form.layout, "@Д|/|/|/|");
    appendTable(form.layout, "@В|/РФ|/С|/имя|/М|/имя|/И|/имя|");
    appendTable(form.layout, "@С|");
    const docx::Document printed = form.print();
    EXPECT_EQ(tableText(printed.table(1)), "|/√|-/|-/|√");
    EXPECT_EQ(tableText(printed.table(2)), "|/РФ|-/С|-/имя -|/М|√/имя Тверь|/И|-/имя -|");
    EXPECT_EQ(tableText(printed.table(3)), "  Вид: 6.3.3. Муниципальное образование/|Имя: Тверь");
}

TEST(DocumentRoute, DeletesTheSectionsOfHiddenPages) {
    PrintedForm form({},
                     definition({}, {}, R"(<Sections><Item Number='1' Page='Страница'/><Item Number='2' Page='Скрытая'/>
        <Item Bstart='c' Bend='d' Page='Скрытая'/><Item Bstart='f' Bend='e' Page='Скрытая'/></Sections>)") +
                         "<Collapse><DeleteSections><Bookmark>f</Bookmark></DeleteSections></Collapse>");
    for (const char* name : {"a", "b", "c", "d", "e", "f"}) {
        if (*name != 'a')
            form.layout.addSection();
        form.layout.appendParagraph(name).addBookmark(name);
    }
    EXPECT_EQ(form.print().text(), "a\r\fe\r\r");
}

TEST(DocumentRoute, NeverReportsSuccessAfterAFailure) {
    PrintedForm form({}, "<Definition><Windows/></Definition>", "Style='styleNew' ToPDF=''");
    EXPECT_THAT(errorOf([&] { form.run(); }), HasText("Не найден шаблон"));

    form.extensions.MakeGraphicWindows = [](TObjPrint& print, XmlNode) { print.fWasError = true; };
    form.print();
    ASSERT_EQ(form.ui.messages.size(), 1);
    EXPECT_THAT(form.ui.messages[0], HasText("Были ошибки при формировании документа. Документ записан в файл"));
    EXPECT_FALSE(FileExists(form->workFolder() + "Test.pdf"));

    form.extensions = {};
    const QByteArray path = qgetenv("PATH");
    qputenv("PATH", "/nowhere");
    form.run();
    qputenv("PATH", path);
    EXPECT_TRUE(form.ui.said("не найден LibreOffice"));
    EXPECT_TRUE(FileExists(form->workFolder() + "Форма.docx.bak"));

    // A print over an earlier one keeps the PDF that it replaces, and says where both files are.
    const QString pdf = form->workFolder() + "Форма.pdf";
    form.run();
    form.run();
    EXPECT_TRUE(FileExists(pdf + ".bak"));
    EXPECT_THAT(form.ui.messages.last(), HasText(Format("и \"%s\".", pdf)));

    form->setWorkFolder(form.folder.path("gone"));
    form.ui.opened.clear();
    form.run();
    EXPECT_EQ(form.ui.messages.last(), "Не определена рабочая папка.");
    EXPECT_TRUE(form.ui.opened.isEmpty());
}

TEST(DocumentRoute, OpensNothingWhenTheUserAskedOnlyForTheFiles) {
    PrintedForm form({}, "<Definition/>", "Style='styleNew' ToPDF=''");
    form.saveTemplate();
    form.extensions.chooseForm = [](const QStringList&) { return PrintMenuChoice{0, false}; };
    PrintSession(*form, form.ui, form.extensions).print({"1", "2"});
    const QString work = form->workFolder();
    EXPECT_TRUE(form.ui.opened.isEmpty());
    // Each run says where its files are.
    EXPECT_EQ(form.ui.messages, (QStringList{Format("Документ готов и записан в файлы \"%sФорма_1.docx\" и "
                                                    "\"%sФорма_1.pdf\".",
                                                    work, work),
                                             Format("Документ готов и записан в файлы \"%sФорма_2.docx\" и "
                                                    "\"%sФорма_2.pdf\".",
                                                    work, work)}));
    for (const QString name : {"Форма_1.docx", "Форма_1.pdf", "Форма_2.docx", "Форма_2.pdf"})
        EXPECT_TRUE(FileExists(work + name)) << name.toStdString();
}

TEST(PrintSession, AsksBeforeReplacingFilesOfAnEarlierRunAndKeepsEveryCopy) {
    PrintedForm form({}, "<Definition/>", "Style='styleNew' ToPDF=''");
    form.saveTemplate();
    // Left by an earlier run of the program: the user has edited the document, and a PDF has its copy already.
    const QString work = form->workFolder();
    writeFile(work + "Форма.docx", "edited");
    writeFile(work + "Форма.pdf", "earlier");
    writeFile(work + "Форма.pdf.bak", "first");

    form.ui.picks = {0};
    PrintSession(*form, form.ui).print();
    EXPECT_EQ(form.ui.messages.last(), "Форма для печати уже создавалась. Переписывать?");
    EXPECT_TRUE(form.ui.opened.isEmpty());
    EXPECT_EQ(readFile(work + "Форма.docx"), "edited");
    EXPECT_FALSE(FileExists(work + "Форма.docx.bak"));

    form.run();
    EXPECT_EQ(form.ui.opened, (QStringList{work + "Форма.docx", work + "Форма.pdf"}));
    EXPECT_EQ(readFile(work + "Форма.docx.bak"), "edited");
    EXPECT_EQ(readFile(work + "Форма.pdf.bak"), "first");
    EXPECT_EQ(readFile(work + "Форма.pdf.bak1"), "earlier");

    // Another quarter's files are not this print's: nothing is asked.
    form.ui.messages.clear();
    form.ui.opened.clear();
    form.run({"50:1"});
    EXPECT_FALSE(form.ui.said("Переписывать?"));
    EXPECT_EQ(form.ui.opened.value(0), work + "Форма_50_1.docx");
}

TEST(DocumentRoute, PlacesOnlyAStampMadeInThisRun) {
    PrintedForm form({}, definition("<Bookmark MarkName='П' StyleSource='stSignature1'/>", {}),
                     "Style='styleNew' MakeSignature=''");
    appendTable(form.layout, "@П");
    QByteArray certificate;
    form.extensions.SelectCertificate = [&](Document& document) {
        const StoreEntry made = makeThrowawayCertificate("Иванов");
        certificate = made.der();
        document.settings.SerSert = made.SerialNumber();
    };
    EXPECT_EQ(form.print().pictures().size(), 1u);
    // The stamp names the certificate as the certificate itself does, which the settings keep in the other order.
    const TempFolder folder;
    writeFile(folder.path("c.der"), certificate);
    const QString serial =
        QString(openssl("x509", {"-inform", "DER", "-in", folder.path("c.der"), "-noout", "-serial"}).output)
            .trimmed()
            .section('=', 1);
    ASSERT_FALSE(serial.isEmpty());
    // The serial's line alone, in black on white, is read as one line: on the whole stamp in its colours the reader
    // now and then takes a 0 for a D or drops it.
    const QImage picture(GetMyDocumentsPath() + "signature.png");
    ASSERT_FALSE(picture.isNull());
    const int scale = picture.width() / 227;
    QImage line =
        picture.copy(QRect(50 * scale, 27 * scale, 175 * scale, 10 * scale)).convertToFormat(QImage::Format_Grayscale8);
    for (int y = 0; y < line.height(); ++y)
        for (uchar *pixel = line.scanLine(y), *end = pixel + line.width(); pixel != end; ++pixel)
            *pixel = *pixel < 190 ? 0 : 255;
    ASSERT_TRUE(line.save(folder.path("serial.png")));
    // Its threads would wait for each other by spinning, which on a busy machine takes minutes.
    const QString stamp = QString(runTool("env", {"OMP_THREAD_LIMIT=1", "tesseract", folder.path("serial.png"), "-",
                                                  "--psm", "7", "-c", "tessedit_char_whitelist=0123456789ABCDEF "})
                                      .output)
                              .trimmed();
    EXPECT_EQ(QString(stamp).remove(' '), serial) << stamp.toStdString();
    form->settings.SerSert = "0123";
    EXPECT_TRUE(form.print().pictures().empty());
    EXPECT_TRUE(form.ui.said("Выбран недозволенный сертификат ЭЦП."));
}

TEST(DocumentRoute, AForestProjectGetsTableNumbersAttachmentsAndAFreshContents) {
    PrintedForm form(
        "<Item Caption='Поле' ControlType='ctGrid' XPath='/forestDevelopmentProject/attachments'><Column XPath='/f'/></Item>",
        {}, "Style='styleNew' ToPDF=''", "Forest/ForestDevelopmentProject.xml");
    form->settings.checkApps = true;
    QImage scan(2500, 3000, QImage::Format_Mono);
    scan.fill(1);
    scan.save(form.folder.path("scan.PNG"), "png");
    docx::Document attached;
    attached.addSection().setPage(docx::Paper::A4, docx::Orientation::Landscape);
    attached.save(form.folder.path("two.docx"));
    office::exportPdf(form.folder.path("two.docx"), form.folder.path("two.pdf"));
    form.setRows("/forestDevelopmentProject/attachments",
                 {{form.folder.path("scan.PNG")}, {"lost.jpg"}, {form.folder.path("two.pdf")}});
    form.layout.appendTableOfContents();
    form.layout.appendParagraph("Глава", {}, {.pageBreakBefore = true, .outlineLevel = 1});
    for (const char* name : {"Тн_1", "Тн_4", "Тн_61"})
        form.layout.appendParagraph().addBookmark(name);
    form.print("50:1");

    const QString pdf = form->workFolder() + "Форма_50_1.pdf";
    EXPECT_EQ(form.ui.opened.value(1), pdf);
    EXPECT_EQ(pdfText(pdf).remove(QRegularExpression("[ .\n]")), "Глава2\fГлаваТаблица№1Таблица№2\f\f\f\f");
    const QString sizes =
        QString(runTool("pdfinfo", {"-f", "3", "-l", "5", pdf}).output).remove(QRegularExpression(R"(\.\d+| )"));
    EXPECT_THAT(sizes, testing::AllOf(HasText("3size:841x1190"), HasText("4size:595x841"), HasText("5size:841x595")));
}

TEST(PrintSession, ShowsTheMenuOnceForAllQuartersAndAsksBeforePrintingAgain) {
    PrintedForm form({}, {});
    form.saveTemplate();
    PrintSession session(*form, form.ui);
    EXPECT_TRUE(session.confirm());
    session.print({"1", "2"}); // the menu is cancelled
    EXPECT_EQ(session.last(), nullptr);

    form.schemaFile("PrintLegends.xml",
                    "<L><Item Caption='А'/><Item Caption='Б'><Scheme Caption='Test.xml' Id='1'/></Item></L>");
    saveLegendChoice("Б");
    form.ui.picks = {0};
    session.print({"1", "2"});
    EXPECT_EQ(form.ui.opened, (QStringList{form->workFolder() + "Форма_1.docx", form->workFolder() + "Форма_2.docx"}));
    EXPECT_EQ(session.last()->fStyleNode.attr("Id"), "1");

    // Asked once the form is chosen; "Нет" keeps the earlier print.
    const TObjPrint* earlier = session.last();
    form.ui.opened.clear();
    form.ui.picks = {0};
    session.print({"1", "2"});
    EXPECT_EQ(form.ui.messages.last(), "Форма для печати уже создавалась. Переписывать?");
    EXPECT_EQ(session.last(), earlier);
    EXPECT_TRUE(form.ui.opened.isEmpty());
    EXPECT_TRUE(session.confirm());

    // A form that cannot be made says so before it asks anything, and the earlier print stays.
    bool refuse = false;
    PrintExtensions refusing;
    refusing.refusal = [&](const TObjPrint&, const QString& caption) {
        return refuse ? "«" + caption + "» не сделать." : QString();
    };
    PrintSession refused(*form, form.ui, refusing);
    form.ui.picks = {0};
    form.ui.answers = {Button::Yes}; // the files of the first session are there
    refused.print({"1"});
    ASSERT_NE(refused.last(), nullptr);
    const TObjPrint* made = refused.last();
    refuse = true;
    form.ui.picks = {0};
    form.ui.messages.clear();
    refused.print({"1"});
    ASSERT_EQ(form.ui.messages.size(), 1) << form.ui.messages.join('\n').toStdString();
    EXPECT_THAT(form.ui.messages[0], HasText("не сделать."));
    EXPECT_EQ(refused.last(), made);

    TestDocument plain("");
    EXPECT_FALSE(PrintSession(*plain, plain.ui).confirm());
    EXPECT_TRUE(plain.ui.said("Для этой схемы нет печатных документов."));
}
