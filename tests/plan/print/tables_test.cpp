#include "tests/plan/print/print_fixture.h"

#include "plan/document/forestry/extension.h"
#include "platform/office/libre_office.h"
#include "tests/support/office.h"

using namespace kivo;
using namespace kivo::test;

namespace {

const QString grid =
    R"(<Item Caption='Поле' ControlType='ctGrid' XPath='/t'><Column XPath='/t/a'/><Column XPath='/t/b'/>
    <Column XPath='/t/area'/></Item>)";

const QString records =
    R"(<Item Caption='Поле' ControlType='ctVirtualGrid' ControlName='P' XPath='/p'><Item Caption='.'>
    <Item Caption='Поле' ControlType='ctTextEdit' XPath='/p/name'/><Item Caption='Поле' ControlType='ctTextEdit' XPath='/p/area'/>
    <Item Caption='Поле' ControlType='ctTextEdit' XPath='/p/old'/>
    <Item Caption='Поле' ControlType='ctGrid' XPath='/p/part'><Column XPath='/p/part/name'/></Item></Item></Item>)";

void addRecord(PrintedForm& form, const QString& name, const QStringList& parts) {
    form["/p"].ovg->appendRecord();
    form->setValue("/p/name", name);
    std::vector<Row> rows;
    for (const QString& part : parts)
        rows.push_back({part});
    form.setRows("/p/part", rows);
}

} // namespace

TEST(QftTable, SubtotalsBelongToTheirGroupWhateverTheColumnOrder) {
    PrintedForm form(
        grid, definition({}, "<Table Style='QFTTable' Source='/t' Bookmark='Т' Sum='3,4' GroupBy='5' Lift='' "
                             "FooterGroupBy='Итого' Footer='Всего#' Percent='4' PercentFrom='3' PercentText='%'>" +
                                 columns({"#ПорядковыйНомер", "", "/t/area", "/t/b", "/t/a"}) + "</Table>"));
    form.setRows("/t", {{"A", "1", "1.5"}, {"A", "нет", "2.5"}, {"B", "2", "8"}});
    appendTable(form.layout, "Заголовок");
    appendTable(form.layout, "@Т||||");
    EXPECT_EQ(tableText(form.print().table(1)), "Заголовок/1||1.5|1|A/2||2.5|нет|A/Итого|4.0000|1|/3||8|2|B/"
                                                "Итого|8.0000|2|/Всего||12.0000|3|/%||100|25.00|");
}

TEST(QftTable, PrintsOnlyTheBlockOfTheChosenQuarter) {
    PrintedForm form(grid, definition({}, "<Table Style='QFTTable' Source='/t' Bookmark='Т'>" +
                                              columns({"#ПорядковыйНомер", "/t/a", "/t/b"}) + "</Table>"));
    form.setRows("/t", {{"1", "x"}, {}, {"../2(а)", "y"}, {"", "z$$w"}, {}, {"3", "u"}});
    appendTable(form.layout, "@Т||");
    EXPECT_EQ(tableText(form.print("../2").table(1)), "3|../2(а)|y/4||z\rw/||");
    EXPECT_EQ(ExtractFilePath(form.ui.opened[0]), form->workFolder());
}

TEST(QftTable, ComposesCellsByTheRulesOfItsRowSource) {
    const QString cells = R"(<Column XPath='/t/a'/><Column XPath='/t/b'/><Column XPath='/t/k' ControlType='ctKlass'/>
        <Column XPath='/t/c' ControlType='ctComboBox'><Item Value='01' Name_='один'/></Column>
        <Column XPath='/t/d' ControlType='ctDateEdit'/>)";
    const QString items = R"(<Column Number='1' Prefix='['><Item3 Source='/t/k' Style='stKlass' Prefix='k:'/>
        <Item1 Source='/t/a' AlterSource1='/t/b' Prefix='a:' Postfix=';'/><Item2 Source='/none'/></Column>
        <Column Number='2'><Item1 Source='/t/c'/><Item2 Source='/t/d'/></Column>)";
    const QString section = "<Item Caption='Поле' ControlType='ctGrid' XPath='/t'>" + cells + "</Item>";
    const QString choice =
        "<Item Caption='Поле' ControlType='ctChoice' XPath='/t'><Choice Caption='x'>" + cells + "</Choice></Item>";
    const struct {
        QString control;
        bool toFile;
        QString expected;
    } cases[] = {
        {section, false, "a:А;  k:имя|один 05.03.2021"},
        {choice, false, "a:АБ  k:07|01 05.03.2021"},
        {section, true, "0|1|1,1|Т|1|2|1#[А  k:имя##1|2#01 05.03.2021##1|"},
    };
    for (const auto& each : cases) {
        PrintedForm form(
            each.control,
            definition({}, "<Table Style='QFTTable' Source='/t' Bookmark='Т'>" + items + "<Column/></Table>"),
            each.toFile ? "Style='styleOld'" : "Style='styleNew'");
        form["/t"].setItemIndex(0);
        form.setRows("/t", {{" А ", "Б", "07=имя", "один", "5.3.2021 г."}});
        appendTable(form.layout, "@Т|");
        if (each.toFile)
            form.run();
        EXPECT_EQ(each.toFile ? handOff("Data.txt") : tableText(form.print().table(1)), each.expected);
    }
}

TEST(QftTable, MacrosReadOtherFieldsAndTheGeometry) {
    PrintedForm form(
        grid +
            "<Item Caption='Поле' ControlType='ctTextEdit' XPath='/number'/><Item Caption='Поле' ControlType='ctTextEdit' XPath='/part'/>",
        definition(
            {}, "<Table Style='QFTTable' Source='/t' Bookmark='Т'>" +
                    columns({"#ФормулаПлощадиЧасти XSDPath='/number' Path2='/t/a'", "#ForestLes XSDPath='/t/b'",
                             "#ForestKv XSDPath='/t/b'", "#ForestTu XSDPath='/t/b'",
                             "#СсылкаНаКонтрол XSDPath='/number'"}) +
                    R"(</Table><Table Style='QFTTable' Type='3' Bookmark='О'><Column Number='1' SearchString='Площадь'>
            <Item1 Source='#ПолеИзГрафики' GraphicSource='/graphic' Definition='/part' FieldName='Area'/></Column></Table>
            <Table Style='QFTTable' Type='2' Bookmark='О'><Column Number='1' SearchString='Номер'>
            <Item1 Source='/none' AlterSource1='/number' Prefix='№'/></Column></Table>)"),
        "Style='styleNew'", "Forest/Test.xml");
    form->setValue("/number", "50:1");
    form->setValue("/part", "чзу1");
    forestPart(*form)->fForestrys = {{"1", "Северное", "7", "Луговое"}};
    form.setRows("/t", {{"чзу1", "7=Луговое#3=Бор#12#5#"}});
    form.addParcel("чзу1", "1:0:0", "Часть ЗУ");
    Parcel& part = form["/graphic"].geometry()->parcels[0];
    part.setAttr("CadastralNumber", "50:1");
    part.setAttr("Formula", "?P=v4");
    part.setAttr("Area", "4");
    appendTable(form.layout, "@Т||||");
    appendTable(form.layout, "@О|Номер/Площадь|");
    const docx::Document printed = form.print();
    EXPECT_EQ(tableText(printed.table(1)), "DR=Ö4|Северное,Луговое,Бор|12|5|50:1");
    EXPECT_EQ(tableText(printed.table(2)), "|Номер\r№50:1/Площадь|4");
    // A location of records closed by ";", the last field too, prints its first.
    form.setRows("/t", {{"чзу1", "7=Луговое#3=Бор#12#5;7=Луговое#3=Бор#14#6;"}});
    EXPECT_EQ(tableText(form.print().table(1)), "DR=Ö4|Северное,Луговое,Бор|12|5|50:1");
}

TEST(RecordTables, RowsOfAllRecordsShareOneTable) {
    PrintedForm form(
        records,
        definition({}, "<Table Style='VirtualGridTable' Source='/p' TableSource='/p/part' Bookmark='Т'>" +
                           columns({"#ПорядковыйНомер", "#СсылкаНаКонтрол XSDPath='/p/name'", "/p/part/name"}) +
                           "</Table>"));
    addRecord(form, "А", {"1", "2Chr(10)!"});
    addRecord(form, "Б", {"3"});
    form["/p"].ovg->DrawRecord(0);
    appendTable(form.layout, "@Т||");
    EXPECT_EQ(tableText(form.print().table(1)), "1|А|1/2|А|2\r!/3|Б|3");
    EXPECT_EQ(form["/p"].ovg->fCurRec(), 0);
}

TEST(RecordTables, EachRecordGetsItsBlockWithItsOwnPointsAndParts) {
    const QString name = "Таблица_раздел1_";
    PrintedForm form(
        records,
        R"(<Expand><Item Source='/p'><Bounds Section='1' Start='2' End='4' FooterCount='1'/>
           <Item Source='/p/part'><Bounds Section='1' Start='4' End='4' FooterCount='1'/></Item></Item></Expand>)" +
            definition(
                {},
                "<Table Style='VirtualGridTable' Source='/p' Type='2' Bookmark='" + name + R"(2_запись%Rec1'>
                <Column TableSource='/p/name' SearchString='Участок'/>
                <Column TableSource='#ОценкаРасхождения' Field1='/p/area' Field2='/p/old' Prefix='~'/></Table>
                <Table Style='SpatialTable' Source='/graphic' Filter='Земельный участок' Parent1='/p' ParentField1='/p/name'
                 ChildField1='Definition' Bookmark=')" +
                    name + "3_запись%Rec1'>" + columns({"Number", "#X1", "Y1"}) +
                    "</Table><Table Style='VirtualGridTable' Source='/p' TableSource='/p/part' Type='3' Bookmark='" +
                    name +
                    R"(4_запись%Rec1_%Rec2'><Column TableSource='/p/part/name' TableColumn='' SearchString='Часть'/></Table>)") +
            "<Collapse Start='Начало' End='Конец'/>");
    addRecord(form, "А", {"а1", "а2"});
    form->setValue("/p/area", "1200");
    form->setValue("/p/old", "1187.5");
    addRecord(form, "Б", {"б1"});
    form.addParcel("Б", "н3:5:6/4:7:8");
    form.addParcel("А", "1:1.5:2.567");
    form.addParcel("А", "9:9:9", "Часть ЗУ");
    for (const char* table : {"@Начало", "Участок", "||", "Часть|", "@Конец"})
        appendTable(form.layout, table);
    form.layout.appendParagraph();
    form.layout.bookmark("Конец").cell().firstParagraph().append("конец");
    form.layout.addBookmark("Конец", form.layout.appendParagraph());
    const docx::Document printed = form.print();
    ASSERT_EQ(printed.tables().size(), 1u);
    EXPECT_EQ(tableText(printed.table(1)), "-/Участок ~12 А/1|1.50|2.56/Часть|а1/Часть|а2/"
                                           "Участок Б/н3|-|6.00/-|-|-/4|7.00|8.00/Часть|б1/конец");
}

TEST(RecordTables, APointTableOfSeveralContoursOpensWithAPointAndPartsTheContours) {
    PrintedForm form(records, definition({}, "<Table Style='SpatialTable' Source='/graphic' Filter='Земельный участок' "
                                             "Bookmark='Точки'>" +
                                                 columns({"#НомерКонтура", "Number"}) + "</Table>"));
    // Two contours, the second with a hole; the printed form later fills empty rows with dashes.
    form.addParcel("А", "1:1:1 2:2:2|3:3:3/4:4:4");
    appendTable(form.layout, "@Точки|");
    EXPECT_EQ(tableText(form.print().table(1)), "1|1/1|2/|/2|3/|/2|4");
}

TEST(RecordTables, ABlockThatEndsItsSectionIsRepeatedInOrder) {
    PrintedForm form(records, "<Expand><Item Source='/p'><Bounds Section='1' Start='1' End='1'/></Item></Expand>" +
                                  definition({}, R"(<Table Style='VirtualGridTable' Source='/p' Type='2'
        Bookmark='Таблица_раздел1_1_запись%Rec1'><Column TableSource='/p/name' SearchString='Участок'/></Table>)"));
    for (const char* name : {"А", "Б", "В", "Г"})
        addRecord(form, name, {});
    appendTable(form.layout, "Участок");
    form.layout.addSection();
    appendTable(form.layout, "Конец");
    const docx::Document printed = form.print();
    QStringList blocks;
    for (const docx::Table& table : printed.section(1).tables())
        blocks << tableText(table);
    EXPECT_EQ(blocks.join('/'), "Участок А/Участок Б/Участок В/Участок Г");
}

TEST(RecordTables, AHeadingIsRepeatedOverItsOwnRowsOnly) {
    PrintedForm form({}, "<Collapse Start='Начало' End='Конец' RepeatHeadings=''/>", "Style='styleNew' ToPDF=''");
    form.layout.appendParagraph().addBookmark("Начало");
    appendTable(form.layout, "Заглавие");
    appendTable(form.layout, "Шапка").setHeaderRows(1);
    appendTable(form.layout, "точка" + QString("/точка").repeated(70));
    appendTable(form.layout, "прочее" + QString("/прочее").repeated(70));
    form.layout.appendParagraph().addBookmark("Конец");
    form.print();
    const QStringList pages = pdfText(form.ui.opened.value(1)).split('\f');
    ASSERT_GT(pages.size(), 3);
    for (const QString& page : pages)
        EXPECT_EQ(page.contains("Шапка"), page.contains("точка")) << page;
}

TEST(RecordTables, AWrongDescriptionNamesItsTable) {
    PrintedForm form(grid, definition({}, "<Table Style='QFTTable' Source='/t' Bookmark='Т' Comment='Точки'>" +
                                              columns({"/t/a"}) + "</Table>"));
    form.setRows("/t", {{"1"}});
    form.layout.appendParagraph().addBookmark("Т");
    EXPECT_THAT(errorOf([&] { form.print(); }), testing::AllOf(HasText("Точки"), HasText("вне таблицы")));
    EXPECT_FALSE(form.ui.said("Документ готов"));
}

/// The document as LibreOffice writes it back, which parts and marks its blocks in its own way.
docx::Document savedByLibreOffice(const docx::Document& document, const TempFolder& folder) {
    const QString source = folder.path("ours/Шаблон.docx");
    ForceDirectories(ExtractFilePath(source));
    document.save(source);
    const ProcessResult converted =
        runOffice(folder, {"--convert-to", "docx:MS Word 2007 XML", "--outdir", folder.path("theirs"), source});
    const QString saved = folder.path("theirs/Шаблон.docx");
    if (!FileExists(saved))
        throw EgxException("LibreOffice did not save the template: " + QString::fromUtf8(converted.errors));
    return docx::Document::load(saved);
}

TEST(RecordTables, ARepeatedBlockKeepsItsNeighboursWhole) {
    const QString filler = R"(<Table Style='VirtualGridTable' Source='/p' Type='2'
        Bookmark='Таблица_раздел1_2_запись%Rec1'><Column TableSource='/p/name' SearchString='Участок'/></Table>)";
    // Between two tables a document holds at least the one empty paragraph that the format demands.
    enum class Parting { OneParagraph, Text, EmptyParagraphs, SavedByLibreOffice };
    for (const Parting parting :
         {Parting::OneParagraph, Parting::Text, Parting::EmptyParagraphs, Parting::SavedByLibreOffice}) {
        for (const int blockTables : {1, 2}) {
            SCOPED_TRACE(Format("parted by %d, %d tables a block", int(parting), blockTables));
            PrintedForm form(records,
                             Format("<Expand><Item Source='/p'><Bounds Section='1' Start='2' End='%d' FooterCount='1'/>"
                                    "</Item></Expand>",
                                    1 + blockTables) +
                                 definition({}, filler));
            const QStringList names = {"А", "Б", "В"};
            for (const QString& name : names)
                addRecord(form, name, {});
            QStringList parts{"Заголовок", "Участок", "Точки", "Подпись"};
            if (blockTables == 1)
                parts.removeAt(2);
            for (const QString& part : parts) {
                if (part != parts.front() && parting == Parting::Text)
                    form.layout.appendParagraph().append("Перед: " + part);
                else if (part != parts.front() && parting == Parting::EmptyParagraphs)
                    form.layout.appendParagraph(), form.layout.appendParagraph();
                appendTable(form.layout, part);
            }
            if (parting == Parting::SavedByLibreOffice)
                form.layout = savedByLibreOffice(form.layout, form.folder);
            const docx::Document printed = form.print();

            // Table by table: a fused pair would be one table less, whatever its text.
            const std::vector<docx::Table> tables = printed.section(1).tables();
            QStringList blocks;
            for (const docx::Table& table : tables)
                blocks << tableText(table);
            QStringList expected{"Заголовок"};
            for (const QString& name : names) {
                expected << "Участок " + name;
                if (blockTables == 2)
                    expected << "Точки";
            }
            expected << "Подпись";
            EXPECT_EQ(blocks, expected);
            // Each copy's bookmarks mark the tables of that copy.
            for (int record = 0; record < int(names.size()); ++record)
                for (int number = 2; number <= 1 + blockTables; ++number) {
                    const QString name = Format("Таблица_раздел1_%d_запись%d", number, record);
                    const std::optional<docx::Bookmark> bookmark = printed.findBookmark(name);
                    ASSERT_TRUE(bookmark && bookmark->inTable()) << name.toStdString();
                    const size_t index = size_t(1 + record * blockTables + number - 2);
                    ASSERT_LT(index, tables.size()) << name.toStdString();
                    EXPECT_TRUE(bookmark->table() == tables[index]) << name.toStdString();
                }

            // What a word processor makes of the file: every table whole and apart, each separating text once. The
            // copies go in front of the closing tables, so behind a text that follows the block.
            const QString pdf = form.folder.path("печать.pdf");
            office::exportPdf(form.ui.opened.value(0), pdf);
            QString text = pdfText(pdf).simplified();
            for (const QString& part : parts.mid(1)) {
                // A text inside the block is repeated with it.
                if (parting == Parting::Text) {
                    EXPECT_EQ(text.count("Перед: " + part), part == "Точки" ? 3 : 1) << text.toStdString();
                }
            }
            text.remove(QRegularExpression("Перед: \\S+ ?"));
            EXPECT_EQ(text.toStdString(), expected.join(' ').toStdString());
        }
    }
}
