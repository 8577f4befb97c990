#include "plan/print/content/work_path_files.h"
#include "tests/plan/print/print_fixture.h"

#include <QThread>

using namespace kivo;
using namespace kivo::test;

namespace {

/// Stands in for the desktop's document viewer, so that a test sees what another process has shown.
class FakeViewer {
public:
    FakeViewer() {
        const QString script =
            folder_.write("xdg-open", "#!/bin/sh\nprintf %s \"$1\" > \"$0.new\" && mv \"$0.new\" \"$0.shown\"\n");
        QFile::setPermissions(script, QFile::ReadOwner | QFile::ExeOwner);
        qputenv("PATH", folder_.path().toUtf8() + ':' + path_);
        if (!qEnvironmentVariableIsSet("TRY_LOCALE"))
            qputenv("SAL_USE_VCLPLUGIN", "svp");
    }
    ~FakeViewer() { qputenv("PATH", path_); }

    QString waitForDocument() const {
        const QString shown = folder_.path("xdg-open.shown");
        for (int tries = 0; tries < 600 && !FileExists(shown); ++tries)
            QThread::msleep(100);
        return readText(shown);
    }

private:
    TempFolder folder_;
    QByteArray path_ = qgetenv("PATH");
};

class FileRoute : public testing::Test {
protected:
    FileRoute() {
        form["/memo"].setText("два\r\nслова, и #");
        form->setValue("/snils", "");
        form.setRows("/t", {{"а#б"}, {"в\nг"}});
        form.addParcel("", "н1:4.568:2");
        form.addParcel("", "2:3:4|3:5:6");
        form.layout.appendParagraph("Текст: ").addBookmark("Текст");
        appendTable(form.layout, "№|Имя/@Строки|");
        appendTable(form.layout, "@Точки|");
        form.layout.addSection();
        form.layout.appendParagraph("Скрытый раздел");
        form.saveTemplate();
        setGisType(TGisType::gtDadezu);
    }

    void expectFinished(const QString& path) {
        EXPECT_EQ(path, form->workFolder() + "Форма.docx");
        const docx::Document printed = docx::Document::load(path);
        EXPECT_TRUE(printed.text().startsWith("Текст: два слова, и #\r"));
        EXPECT_EQ(tableText(printed.table(1)), "№|Имя/1|а#б/2|в г");
        EXPECT_EQ(tableText(printed.table(2)), ":ЗУ1/н1|4.56/:ЗУ2/:ЗУ2(1)/2|3.00/:ЗУ2(2)/3|5.00");
        EXPECT_EQ(printed.sectionCount(), 1);
    }

    FakeViewer viewer;
    PrintedForm form{
        R"(<Item Caption='Поле' ControlType='ctMemo' XPath='/memo'/><Item Caption='Поле' ControlType='ctTextEdit' XPath='/snils'/>
           <Item Caption='Поле' ControlType='ctGrid' XPath='/t'><Column XPath='/t/a'/></Item>)",
        definition(
            R"(<Other/><Bookmark MarkName='Текст' Source='/memo'/><Bookmark MarkName='С' Source='/snils' StyleSource='stSNILS'/>
            <Bookmark MarkName='Ф' Source='/memo' StyleSource='stEMPTY'><FilterNodes><FilterNode XPath='/m' Page='Скрытая'/></FilterNodes></Bookmark>)",
            "<Table Style='QFTTable' Source='/t' Bookmark='Строки' DataRow='2'>" +
                columns({"#ПорядковыйНомер", "/t/a"}) +
                "</Table><Table Style='QFTTable' Source='/none'/><Table Style='QFTTable' Source='/t' TableFilter='Скрытая'/>"
                "<Table Style='TextFile' Source='rows.xml' Filter='/snils' Path='#TempPath' FileName='Rows.txt'><Column Source='a'/></Table>"
                "<Table Style='SpatialTable' Source='/graphic' Bookmark='Точки'>" +
                columns({"Number", "X1"}) + "</Table>",
            "<Sections><Item Number='1' Page='Страница'/><Item Number='2' Page='Скрытая'/></Sections><Windows/>"),
        "Style='styleOld'"};
};

} // namespace

TEST_F(FileRoute, WritesItsFilesByteForByteAndTheGeneratorFinishesTheForm) {
    form.folder.write("Apps64/Test/rows.xml", "<R><Item Value=''><Other/><Item a='1'/><Item/></Item></R>");
    form.run();
    const QString expected =
        "3|Текст,два слова, и #|С,|Ф,Empty|1|2,2|Строки|1|2|1#1##1|2#а#б##1|1#2##1|2#в г##1|0,1|"
        "9,1|Точки|1|2|1#&&&:ЗУ1##1|2###1|1#н1##1|2#4.56##1|1#&&&:ЗУ2##1|2###1|1#&&&:ЗУ2(1)##1|2###1|"
        "1#2##1|2#3.00##1|1#&&&:ЗУ2(2)##1|2###1|1#3##1|2#5.00##1|0|";
    const QByteArray decoded = runTool("iconv", {"-f", "CP1251", "-t", "UTF-8", GetTempPath2() + "Data.txt"}).output;
    EXPECT_EQ(QString(decoded), QString(expected).replace('|', "\r\n"));
    EXPECT_EQ(handOff("Sections.ini"), "2|1|Страница|1|2|Скрытая|0|");
    EXPECT_EQ(handOff("Module.txt"), "генераторформ|");
    EXPECT_EQ(handOff("Rows.txt"), "2|1||");
    expectFinished(viewer.waitForDocument());

    setGisType(TGisType::gtNone);
    form->setValue("/snils", "no such group");
    form.run();
    EXPECT_FALSE(FileExists(GetTempPath2() + "Rows.txt"));
}

TEST_F(FileRoute, TheTemplatesMacroFinishesTheFormInLibreOffice) {
    const CLocale plainLocale; // where LibreOffice cannot read the Russian paths of the profile and the template
    form->settings.EditorType = TEditorType::etLibreOffice;
    form.run();
    EXPECT_TRUE(form.ui.said("Не найден шаблон"));
    form.schemaFile("Шаблоны/LibreOffice/Форма.ott",
                    readFile(productPath("XSDSchemes/SchemaParcels_v02/Шаблоны/LibreOffice/КаталогКоординат.ott")));
    form.run();
    expectFinished(viewer.waitForDocument());
}

TEST(HandOffFiles, EachParcelIsWrittenWithItsOwnRecordAndStaleFilesGo) {
    const QString parcel = "/SchemaParcels/NewParcels/NewParcel";
    PrintedForm form(
        "<Item Caption='Поле' ControlType='ctVirtualGrid' ControlName='P' XPath='/p'><Item Caption='.'><Item Caption='Поле' ControlType='ctTextEdit' XPath='/p/name'/>"
        "<Item Caption='Поле' ControlType='ctMemo' XPath='" +
            parcel + "/Prev_CadastralNumbers'/></Item></Item>",
        {});
    form["/graphic"].graphic.ParcelVG = "/p";
    form["/graphic"].graphic.ParcelAttrPath = "/p/name";
    for (const QString name : {"А", "Б"}) {
        form["/p"].ovg->appendRecord();
        form->setValue("/p/name", name);
        form->setValue(parcel + "/Prev_CadastralNumbers", name + "\n" + name);
    }
    form.addParcel("А", "1:1:2");
    form.addParcel("Б", "2:3:4/3:5:6");
    TObjPrint print(*form, form.ui);
    print.formName = "СхемаРасположения";
    WriteWorkPathFiles(print);
    EXPECT_TRUE(handOff("Data1.txt").startsWith("2|1|1000|2|А|"));

    print.formName = "Приказ650";
    WriteWorkPathFiles(print);
    EXPECT_FALSE(FileExists(GetTempPath2() + "Data1.txt"));
    EXPECT_EQ(handOff("ДляГруппы.ini"), "2|А А|||||||1|1|1.00|2.00|Б Б|||||||3|2|3.00|4.00|-|-|-|3|5.00|6.00|");
    EXPECT_TRUE(handOff("Data236.txt")
                    .endsWith("|1|5|А(1)##|1#2.00#1.00###|Б(1)##|2#4.00#3.00###|3#6.00#5.00###|2|А(1)##|Б(1)##|"));
    EXPECT_FALSE(print.fWasError);

    ForceDirectories(GetTempPath2() + "Data1.txt");
    print.formName = "СхемаРаздел";
    WriteWorkPathFiles(print);
    EXPECT_TRUE(print.fWasError);
    EXPECT_TRUE(form.ui.said("Ошибка записи в файл"));
}
