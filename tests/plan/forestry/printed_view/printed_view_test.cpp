#include "framework/core/archive.h"
#include "framework/core/errors.h"
#include "framework/core/files.h"
#include "framework/core/paths.h"
#include "framework/core/text.h"
#include "plan/document/forestry/lists.h"
#include "plan/forestry/printed_view/printed_view.h"
#include "plan/forestry/xml_import/xml_import.h"
#include "plan/xml/export.h"
#include "platform/office/docx/document.h"
#include "tests/support/example.h"

#include <QImage>
#include <QRegularExpression>

namespace kivo::test {
namespace {

using forest_print::MakePol;
using forest_print::writeDocx;

const QString printedPdf = "tests/plan/forestry/printed_view/printed_pdf.py";

QString templateFile() {
    return productPath("XSDSchemes/Forest/Шаблоны/ПроверкаПОЛ.dot");
}

// The example written as the version, beside its work folder.
QString exported(Example& example, const QString& version) {
    LoadForestrys(example.document());
    example.document().setValue("/forestDevelopmentProject/version", version);
    const ExportResult result = exportDocument(example.document(), {}, example.ui);
    EXPECT_TRUE(FileExists(result.document)) << result.errors.join('\n').toStdString();
    return result.document;
}

// Every text value of a row of the file's tables.
QStringList rowValues(const QString& file) {
    QStringList values;
    const XmlDocument xml = XmlDocument::load(file);
    for (const XmlNode& row : xml.root().select("//*[local-name()='row']"))
        for (const XmlNode& cell : row.children())
            if (const QString text = cell.text().trimmed(); !text.isEmpty() && !cell.firstChild().firstChild())
                values << text;
    return values;
}

// The paper, read by pdftotext, agrees with the file it was printed from.
void expectPdfAgrees(const QString& xml, const forest_print::PrintedView& view, const std::string& where) {
    ASSERT_TRUE(FileExists(view.pdf)) << where << " " << view.messages.join('\n').toStdString();
    const ProcessResult judged = runTool("python3", {sourcePath(printedPdf), xml, view.pdf});
    EXPECT_EQ(judged.exitCode, 0) << where << "\n" << judged.output.toStdString() << judged.errors.toStdString();
}

TEST(ForestPrintedView, PrintsEveryTableOfTheExampleInBothLayouts) {
    for (const auto& [kind, version] :
         {std::pair{"ForestDevelopmentProject46", "4.6"}, std::pair{"ForestDevelopmentProject46", "4.7"},
          std::pair{"ForestDevelopmentProject", "4.5"}}) {
        Example example(kind);
        const QString file = exported(example, version);
        const forest_print::PrintedView view = MakePol(file, example.document(), templateFile());
        ASSERT_TRUE(FileExists(view.docx)) << version;
        EXPECT_EQ(ExtractFilePath(view.docx), example.document().workFolder());
        const QString text = docx::Document::load(view.docx).text();
        // The newer layout numbers its tables in the order printed; the older one files the numbers that the form
        // gives them.
        const std::vector<XmlNode> given = XmlDocument::load(file).root().select("//*[@number]");
        EXPECT_EQ(given.empty(), QString(version) >= "4.6") << version;
        for (const XmlNode& section : given)
            EXPECT_TRUE(text.contains("Таблица №" + section.attr("number"))) << version << " " << section.path();
        static const QRegularExpression numbers("Таблица №(\\d+)");
        int expected = 1;
        for (QRegularExpressionMatchIterator match = numbers.globalMatch(text); given.empty() && match.hasNext();)
            EXPECT_EQ(match.next().captured(1).toInt(), expected++) << version;
        EXPECT_GT(expected + int(given.size()), 5) << version;
        for (const QString& value : rowValues(file))
            EXPECT_TRUE(text.contains(value) || text.contains(forest_print::FormatXMLDate(value)))
                << kind << " " << version << ": " << value.toStdString();
        // Each row's values together, the groups, the contents and its pages.
        expectPdfAgrees(file, view, version);
        // The long words of the captions stay whole where their tables are wide enough for them.
        const QStringList lines = QString::fromUtf8(runTool("pdftotext", {view.pdf, "-"}).output).split('\n');
        for (const QString word : {"лесовосстановления", "перестойных", "Местоположение"})
            for (int line = 1; line < lines.size(); ++line)
                for (int cut = 3; cut < word.size() - 1; ++cut)
                    EXPECT_FALSE(lines[line - 1].endsWith(word.left(cut)) && lines[line].startsWith(word.mid(cut)))
                        << version << ": " << word.left(cut).toStdString() << "|" << word.mid(cut).toStdString();
    }
}

TEST(ForestPrintedView, PrintsWhatAProjectReadBackFromItsXmlWrites) {
    for (const auto& [kind, version] :
         {std::pair{"ForestDevelopmentProject", "4.5"}, std::pair{"ForestDevelopmentProject46", "4.7"}}) {
        Example example(kind);
        const QString first = exported(example, version);
        const TempFolder work;
        ScriptedUi ui;
        std::unique_ptr<Document> form =
            makeDocument(DocumentKinds::shipped().bySchema(QString(kind) + ".xml").value().file, {}, ui);
        form->setWorkFolder(work.path());
        LoadForestrys(*form);
        const forest::ImportResult imported = forest::ImportForestXML(*form, first);
        ASSERT_TRUE(imported.imported) << version << imported.messages.join('\n').toStdString();
        const ExportResult second = exportDocument(*form, {}, ui);
        ASSERT_TRUE(FileExists(second.document)) << version << second.errors.join('\n').toStdString();
        const forest_print::PrintedView view = MakePol(second.document, *form, templateFile());
        EXPECT_EQ(ExtractFilePath(view.docx), form->workFolder()) << version;
        expectPdfAgrees(second.document, view, version);
    }
}

// A cell of a table that the example leaves empty, in the form that its column takes.
QString sampleCell(const TGridRecord& column, int row, int index) {
    if (column.type_ == TControlType::ctGrid || column.XSDPath.endsWith("/location"))
        return Format("G_U9901=Сосновское#G_99101=Урочище Светлое#%d#%d#;", 40 + row, 10 + index);
    if (column.type_ == TControlType::ctButtonEdit)
        return Format("%d=Вид %d-%d", row + 1, index, row + 1);
    if (column.type_ == TControlType::ctDateEdit)
        return Format("%.2d.03.2026", row + 10);
    if (column.XSDPattern.contains("\\d"))
        return Format("%d.%d", 100 + index, row + 1);
    return Format("Запись %d-%d", index, row + 1);
}

// The example with every use kind ticked, and two rows in every table that it leaves empty.
void fillEverySection(Document& form) {
    TComplexControl* usage = form.ControlByXSDPath("/forestDevelopmentProject/usageType");
    ASSERT_TRUE(usage && usage->oss);
    for (int row = 0; row < usage->oss->GetCount(); ++row)
        usage->oss->SetValue(row, true);
    for (TComplexControl* control : form.controls()) {
        const Table* table = form.tableByXSDPath(control->XSDPath);
        if (control->type_ != TControlType::ctGrid || !control->XSDgr || !table ||
            std::any_of(table->rows().begin(), table->rows().end(), [](const Row& row) {
                return std::any_of(row.begin(), row.end(), [](const Cell& cell) { return !V2S(cell).isEmpty(); });
            }))
            continue;
        for (int row = 0; row < 2; ++row) {
            int index = 0;
            for (const TGridRecord& column : control->XSDgr->columns())
                form.setCell(column.XSDPath, row, Cell(sampleCell(column, row, index++)));
        }
    }
}

TEST(ForestPrintedView, PrintsAProjectWithEverySectionFilled) {
    // 4.1 and 4.2 give the fifth fire class twice in a row, each from a column of its own.
    for (const auto& [kind, version] :
         {std::pair{"ForestDevelopmentProject", "4.1"}, std::pair{"ForestDevelopmentProject", "4.2"},
          std::pair{"ForestDevelopmentProject", "4.5"}, std::pair{"ForestDevelopmentProject46", "4.7"}}) {
        Example example(kind);
        fillEverySection(example.document());
        const QString file = exported(example, version);
        const forest_print::PrintedView view = MakePol(file, example.document(), templateFile());
        expectPdfAgrees(file, view, version);
    }
}

// 4.1 and 4.2 give the fifth fire class twice in a row: the second prints in its own column, which later versions
// have not.
TEST(ForestPrintedView, PrintsTheSecondFifthFireClassOfTheEarlyVersions) {
    const QString fire = "/forestDevelopmentProject/measures/characteristicFireClasses/row/";
    for (const auto& [version, shown] : {std::pair{"4.1", true}, std::pair{"4.2", true}, std::pair{"4.5", false}}) {
        Example example("ForestDevelopmentProject");
        example.document().setCell(fire + "areaFireClasses_V", 0, Cell("71.3"));
        example.document().setCell(fire + "areaFireClasses_V2", 0, Cell("72.9"));
        const QString file = exported(example, version);
        const QString text = docx::Document::load(writeDocx(file, example.document(), templateFile()).docx).text();
        EXPECT_TRUE(text.contains("71.3")) << version;
        EXPECT_EQ(text.contains("72.9"), shown) << version;
        EXPECT_EQ(text.contains("второе значение"), shown) << version;
    }
}

TEST(ForestPrintedView, OtherPrefixesPrintTheSameAndAbsentUseKindsLeaveNoSection) {
    Example example("ForestDevelopmentProject46");
    const QString file = exported(example, "4.6");
    QString renamed = QString::fromUtf8(readFile(file));
    renamed.replace(QRegularExpression("(</?|xmlns:)ns(\\d+)"), "\\1p\\2x");
    ASSERT_NE(renamed, QString::fromUtf8(readFile(file)));
    example.folder.write("renamed.xml", renamed.toUtf8());
    const QString ours = docx::Document::load(MakePol(file, example.document(), templateFile()).docx).text();
    const QString theirs =
        docx::Document::load(MakePol(example.folder.path("renamed.xml"), example.document(), templateFile()).docx)
            .text();
    EXPECT_EQ(theirs, ours);
    EXPECT_TRUE(ours.contains("Заготовка древесины"));
    for (const char* absent : {"Рекреация", "Геология", "Сельское хозяйство", "Заготовка живицы"})
        EXPECT_FALSE(ours.contains(absent)) << absent;
}

// A generic XML library writes the project with prefixes of its own, the root's too; the print is the same.
TEST(ForestPrintedView, AProjectWhoseRootCarriesAPrefixPrintsAsTheUnprefixedOne) {
    Example example("ForestDevelopmentProject46");
    const QString file = exported(example, "4.6");
    const QString prefixed = example.folder.path("prefixed.xml");
    const ProcessResult written =
        runTool("python3", {"-c",
                            "import sys, xml.etree.ElementTree as ET\n"
                            "ET.parse(sys.argv[1]).write(sys.argv[2], encoding='utf-8', xml_declaration=True)",
                            file, prefixed});
    ASSERT_EQ(written.exitCode, 0) << written.errors.toStdString();
    ASSERT_TRUE(XmlDocument::load(prefixed).root().name().startsWith("ns0:"));
    const QString ours = docx::Document::load(MakePol(file, example.document(), templateFile()).docx).text();
    const QString theirs = docx::Document::load(MakePol(prefixed, example.document(), templateFile()).docx).text();
    EXPECT_EQ(theirs, ours);
    EXPECT_TRUE(ours.contains("Таблица №1"));
    // A root of another namespace is no project, whatever its local name.
    example.folder.write("other.xml", "<p:forestDevelopmentProject xmlns:p='urn:other'/>");
    EXPECT_THROW(writeDocx(example.folder.path("other.xml"), example.document(), templateFile()), EgxCommonException);
}

// The developer's block holds what the file gives of the developer: the older formats its signer alone, the newer
// ones the developer and its signer.
TEST(ForestPrintedView, TheDevelopersBlockPrintsItsValues) {
    for (const auto& [kind, version] :
         {std::pair{"ForestDevelopmentProject", "4.2"}, std::pair{"ForestDevelopmentProject", "4.5"},
          std::pair{"ForestDevelopmentProject46", "4.6"}}) {
        Example example(kind);
        const QString file = exported(example, version);
        const QString text = docx::Document::load(writeDocx(file, example.document(), templateFile()).docx).text();
        const int from = text.indexOf("Разработчик проекта"), to = text.indexOf("Сведения о лесном участке");
        ASSERT_TRUE(from >= 0 && to > from) << version;
        const QString block = text.mid(from, to - from);
        const XmlDocument xml = XmlDocument::load(file);
        QStringList values;
        for (const XmlNode& value : xml.root().select("//*[local-name()='developer']//*[not(*)]"))
            values << forest_print::FormatXMLDate(value.text().trimmed());
        EXPECT_GE(values.size(), 5) << version;
        for (const QString& value : values)
            EXPECT_TRUE(block.contains(value)) << version << ": " << value.toStdString();
    }
}

// The example as 4.6 with these texts and pictures before and after its first table, written as `name`.
QString withContent(Example& example, const QString& name, const QString& before, const QString& after) {
    QString project = QString::fromUtf8(readFile(exported(example, "4.6")));
    const int at = project.indexOf("<ns1:contentBeforeTable/>");
    EXPECT_GT(at, 0);
    project.replace(at, QString("<ns1:contentBeforeTable/><ns1:contentAfterTable/>").size(),
                    "<ns1:contentBeforeTable>" + before + "</ns1:contentBeforeTable><ns1:contentAfterTable>" + after +
                        "</ns1:contentAfterTable>");
    return example.folder.write(name, project.toUtf8());
}

TEST(ForestPrintedView, PlacesTextsAndPicturesAroundATableAndKeepsPicturesInTheWorkFolder) {
    Example example("ForestDevelopmentProject46");
    const QString file = withContent(example, "texts.xml",
                                     "<ns1:row><ns1:text>Первый абзац</ns1:text></ns1:row><ns1:row>"
                                     "<ns1:text>Второй абзац</ns1:text><ns1:image><ns0:name>../чужой.png</ns0:name>"
                                     "</ns1:image></ns1:row>",
                                     "<ns1:row><ns1:text>Под таблицей раз</ns1:text></ns1:row><ns1:row>"
                                     "<ns1:text>Под таблицей два</ns1:text></ns1:row>");
    const forest_print::PrintedView view = MakePol(file, example.document(), templateFile());
    const QString text = docx::Document::load(view.docx).text();
    const int title = text.indexOf("Перечень кварталов и лесотаксационных выделов");
    const int first = text.indexOf("Первый абзац"), second = text.indexOf("Второй абзац");
    const int table = text.indexOf("Таблица №1");
    const int below = text.indexOf("Под таблицей раз"), last = text.indexOf("Под таблицей два");
    EXPECT_TRUE(title >= 0 && title < first && first < second && second < table && table < below && below < last)
        << title << " " << first << " " << second << " " << table << " " << below << " " << last;
    EXPECT_TRUE(view.messages.join('\n').contains("../чужой.png")) << view.messages.join('\n').toStdString();
}

TEST(ForestPrintedView, PicturesOfTheWorkFolderTakeTheirResolutionsSizeAndFitTheText) {
    Example example("ForestDevelopmentProject46");
    const auto picture = [&](const QString& name, QSize pixels, int dpi) {
        QImage image(pixels, QImage::Format_RGB32);
        image.fill(Qt::darkGreen);
        image.setDotsPerMeterX(qRound(dpi / 0.0254));
        image.setDotsPerMeterY(qRound(dpi / 0.0254));
        ASSERT_TRUE(image.save(example.document().workFolder() + name, "PNG"));
    };
    picture("схема.png", {200, 100}, 144);
    picture("план.png", {4000, 800}, 96);
    const QString file = withContent(example, "pictures.xml",
                                     "<ns1:row><ns1:text>Схема участка</ns1:text><ns1:image><ns0:name>схема.png"
                                     "</ns0:name></ns1:image></ns1:row>",
                                     "<ns1:row><ns1:image><ns0:name>план.png</ns0:name></ns1:image></ns1:row>");
    const forest_print::PrintedView view = MakePol(file, example.document(), templateFile());
    EXPECT_TRUE(view.messages.isEmpty()) << view.messages.join('\n').toStdString();
    const docx::Document printed = docx::Document::load(view.docx);
    const std::vector<docx::Picture> pictures = printed.pictures();
    ASSERT_EQ(pictures.size(), 2u);
    const QSizeF scheme = pictures[0].size(), plan = pictures[1].size();
    EXPECT_NEAR(scheme.width(), 100, 1); // 200 points at 144 dots an inch
    EXPECT_NEAR(scheme.height(), 50, 1);
    const docx::Range page = pictures[1].range();
    EXPECT_NEAR(plan.width(), printed.section(page.sectionNumber()).textWidth(), 1); // 3000 points shrunk
    EXPECT_NEAR(plan.width() / plan.height(), 5, 0.05);
    const std::vector<docx::Table> tables = printed.tables();
    const auto numbered = std::find_if(tables.begin(), tables.end(), [](const docx::Table& table) {
        return table.range().text().contains("Таблица №1");
    });
    ASSERT_NE(numbered, tables.end());
    EXPECT_LT(pictures[0].range().start(), numbered->range().start());
    EXPECT_GE(pictures[1].range().start(), numbered->range().end());
}

TEST(ForestPrintedView, NeedsOnlyTheFileAndPutsItsEarlierPrintAside) {
    Example example("ForestDevelopmentProject46");
    const QString file = exported(example, "4.6");
    example.document().setWorkFolder({});
    const QString folder = ExtractFilePath(file);
    const forest_print::PrintedView first = forest_print::writeDocx(file, example.document(), templateFile());
    EXPECT_EQ(first.docx, ChangeFileExt(file, ".docx"));
    EXPECT_TRUE(first.messages.isEmpty()) << first.messages.join('\n').toStdString();
    writeFile(ChangeFileExt(file, ".pdf"), "прежний");
    const forest_print::PrintedView second = forest_print::writeDocx(file, example.document(), templateFile());
    EXPECT_EQ(second.docx, first.docx);
    const QString aside = folder + "Прежние печатные виды/" + QFileInfo(file).completeBaseName();
    EXPECT_TRUE(FileExists(aside + ".docx") && FileExists(aside + ".pdf"));
    EXPECT_FALSE(FileExists(ChangeFileExt(file, ".pdf")));
    EXPECT_EQ(second.messages.size(), 2) << second.messages.join('\n').toStdString();
    forest_print::writeDocx(file, example.document(), templateFile());
    EXPECT_TRUE(FileExists(aside + " (2).docx"));
}

// An element whose name holds a column's, set before the column's own, is not its value: each value is taken where
// the section's writer puts it and its reader takes it back, and the element is printed after the tables.
TEST(ForestPrintedView, TakesEachValueWhereItsWriterPutsIt) {
    Example example("ForestDevelopmentProject46");
    QString project = QString::fromUtf8(readFile(exported(example, "4.6")));
    for (const auto& [before, extra] :
         {std::pair{"<ns4:surveyMaterials>", "<ns4:surveyMaterialsKind>Лишнее</ns4:surveyMaterialsKind>"},
          std::pair{"<ns0:organization>", "<ns0:organizationCode>Код-77</ns0:organizationCode>"}}) {
        ASSERT_TRUE(project.contains(before)) << before;
        project.replace(before, extra + QString(before));
    }
    const QString file = example.folder.write("extra.xml", project.toUtf8());
    const docx::Document printed = docx::Document::load(writeDocx(file, example.document(), templateFile()).docx);
    // Nor are they left off the paper: they follow the tables, with what else the form has no place for.
    const QString whole = printed.text();
    const int rest = whole.indexOf("Сведения файла, для которых в печатном виде нет места");
    ASSERT_GE(rest, 0);
    const QString text = whole.left(rest);
    EXPECT_TRUE(text.contains("Лесоустройство 2019 года"));
    EXPECT_TRUE(text.contains("ООО «Лесной проектировщик»"));
    EXPECT_FALSE(text.contains("Лишнее") || text.contains("Код-77"));
    EXPECT_TRUE(whole.mid(rest).contains("Лишнее") && whole.mid(rest).contains("Код-77"));
    // An infrastructure object is described by the type that put it into its group.
    EXPECT_TRUE(text.contains("Существующий объект лесной инфраструктуры"));
    // The developer signs first under the developer's heading, then the forest user's own signer.
    EXPECT_LT(text.indexOf("Подписывает за разработчика"), text.indexOf("Подписывает за лицо, использующее"));
    // The tables of one part each carry a title of their own.
    for (int number = 1; number <= printed.sectionCount(); ++number) {
        QStringList titles;
        for (const docx::Table& table : printed.section(number).tables())
            if (table.cellCount(1) >= 2 && table.cell(1, 2).plainText().startsWith("Таблица №")) {
                EXPECT_FALSE(titles.contains(table.cell(1, 1).plainText()))
                    << table.cell(1, 1).plainText().toStdString();
                titles << table.cell(1, 1).plainText();
            }
    }
}

// A table prints the columns that its writer's rows give the version: from 4.6 an object's volumes are no more written
// and leave the print; a subforestry is printed after its forestry, which the writer puts beside it.
TEST(ForestPrintedView, PrintsTheColumnsThatTheWritersRowsGiveTheVersion) {
    for (const auto& [kind, version, volumes] : {std::tuple{"ForestDevelopmentProject", "4.5", true},
                                                 std::tuple{"ForestDevelopmentProject46", "4.6", false}}) {
        Example example(kind);
        const QString file = exported(example, version);
        const QString text = docx::Document::load(writeDocx(file, example.document(), templateFile()).docx).text();
        const qsizetype objects = text.indexOf("Объекты лесной инфраструктуры");
        ASSERT_GE(objects, 0) << version;
        const QString header = text.mid(objects, text.indexOf("Линия электропередачи", objects) - objects);
        EXPECT_TRUE(header.contains("Характеристика")) << version;
        EXPECT_EQ(header.contains("Корневой запас"), volumes) << version;
        const qsizetype quarters = text.indexOf("Перечень кварталов и лесотаксационных выделов");
        ASSERT_GE(quarters, 0) << version;
        const qsizetype forestry = text.indexOf("Наименование лесничества", quarters);
        EXPECT_GE(forestry, 0) << version;
        EXPECT_LT(forestry, text.indexOf("Участковое лесничество", quarters)) << version;
    }
}

TEST(ForestPrintedView, RefusesWhatIsNoProjectAndLeavesNothing) {
    Example example("ForestDevelopmentProject46");
    example.folder.write("declaration.xml", "<forestDeclaration><serviceInfo/></forestDeclaration>");
    example.folder.write("broken.xml", "<forestDevelopmentProject><general>");
    const auto message = [&](const QString& file, const QString& templateName) {
        try {
            MakePol(example.folder.path(file), example.document(), templateName);
        } catch (const EgxCommonException& error) {
            return error.message();
        }
        return QString();
    };
    EXPECT_EQ(message("declaration.xml", templateFile()), "Выбранный xml - не проект освоения лесов.");
    // The file is named once, with where it is broken.
    const QString broken = message("broken.xml", templateFile());
    EXPECT_EQ(broken.count("broken.xml"), 1) << broken.toStdString();
    EXPECT_THAT(broken, HasText("не является правильным XML. Строка 1"));
    const QString project = exported(example, "4.6");
    EXPECT_TRUE(message(project, example.folder.path("absent.dot")).contains("шаблон"));
    for (const QString& file : listFiles(example.folder.path()))
        EXPECT_FALSE(file.endsWith(".docx")) << file.toStdString();
}

TEST(ForestPrintedView, ReadsVersionsDatesAndNames) {
    const XmlDocument twice = XmlDocument::parse("<p><serviceInfo><version>4.5</version></serviceInfo><serviceInfo>"
                                                 "<ns:version>4.10</ns:version></serviceInfo></p>");
    EXPECT_EQ(forest_print::fileVersion(twice.root()), "4.10");
    EXPECT_EQ(forest_print::FormatXMLDate("2025-02-10"), "10.02.2025");
    EXPECT_EQ(forest_print::FormatXMLDate("10.02.2025"), "10.02.2025");
    EXPECT_EQ(forest_print::LocalName("ns1:a:row"), "a:row");
    EXPECT_EQ(forest_print::LocalName(":row"), "row");
}

// A section that the form has no table for, in either layout, is not left off the paper: it is printed from the file
// as a plain table of its rows at the end, and the closing message names it.
TEST(ForestPrintedView, PrintsASectionTheFormHasNoTableForFromTheFile) {
    for (const char* version : {"4.4", "4.7"}) {
        Example example(QString(version) == "4.4" ? "ForestDevelopmentProject" : "ForestDevelopmentProject46");
        const QString file = exported(example, version);
        XmlDocument xml = XmlDocument::load(file);
        const std::vector<XmlNode> uses = xml.root().select("//*[local-name()='forestUse']/*");
        ASSERT_FALSE(uses.empty()) << version;
        const XmlNode resin = uses.front().addChild("resinTapping");
        for (const char* area : {"987.6", "543.2"}) {
            const XmlNode row = resin.addChild("row");
            row.addChild("area", area);
            row.addChild("tree").setAttr("id", "7").setAttr("name", "Кедр");
        }
        // A table of the form whose rows the file names otherwise.
        const std::vector<XmlNode> tables =
            xml.root().select("//*[local-name()='measures']/*[local-name()='prevention'][*[local-name()='row']]");
        if (QString(version) == "4.4") {
            ASSERT_FALSE(tables.empty());
            for (const XmlNode& row : tables.front().children())
                if (row.localName() == "row") {
                    row.rename("record");
                    row.addChild("note", "Записано иначе");
                }
        }
        xml.save(file);
        const forest_print::PrintedView view = writeDocx(file, example.document(), templateFile());
        const QString text = docx::Document::load(view.docx).text();
        EXPECT_EQ(text.contains("Записано иначе"), QString(version) == "4.4") << version;
        for (const char* value : {"987.6", "543.2", "7=Кедр"})
            EXPECT_TRUE(text.contains(value)) << version << " " << value;
        // The closing message names the section that the form has no table for apart from the one whose rows its
        // table reads otherwise, each by its caption.
        ASSERT_FALSE(view.messages.isEmpty()) << version;
        EXPECT_EQ(view.messages.front(), "Разделы, для которых в форме нет таблицы, напечатаны по файлу простыми "
                                         "таблицами в конце документа: «resinTapping».")
            << version;
        EXPECT_EQ(view.messages.join('\n').contains("Разделы, строки которых записаны в файле не так, как их читает "
                                                    "таблица формы, напечатаны по файлу простыми таблицами в конце "
                                                    "документа: «Профилактика"),
                  QString(version) == "4.4")
            << version << view.messages.join('\n').toStdString();
    }
}

// A template of the user's that lacks the place of a table: the table is printed from the file at the end with its
// rows, and the closing message names it by the form's caption as one that the template has no place for.
TEST(ForestPrintedView, ATableThatTheTemplateHasNoPlaceForIsPrintedFromTheFile) {
    Example example("ForestDevelopmentProject");
    const QString file = exported(example, "4.4");
    std::vector<ZipEntry> entries = readZip(templateFile());
    for (ZipEntry& entry : entries)
        if (entry.name == "word/document.xml")
            entry.content.replace(QString("w:name=\"Изыскания1\"").toUtf8(), "w:name=\"Other1\"");
    const QString own = example.folder.path("own.dot");
    writeZip(own, entries);
    const forest_print::PrintedView view = writeDocx(file, example.document(), own);
    EXPECT_EQ(view.messages,
              QStringList{"Разделы, для таблиц которых в шаблоне печатного вида нет места, напечатаны по "
                          "файлу простыми таблицами в конце документа: «Материалы специальных "
                          "изысканий и обследований»."});
    int rows = 0;
    const docx::Document printed = docx::Document::load(view.docx);
    for (const docx::Table& table : printed.tables())
        for (int row = 1; row <= table.rowCount(); ++row)
            if (table.cellCount(row) == 2 && table.cell(row, 1).plainText() == "Лесоустройство 2019 года") {
                EXPECT_EQ(table.cell(row, 2).plainText(), "Отчёт № 19-4");
                ++rows;
            }
    EXPECT_EQ(rows, 1);
}

// A code's description is printed beside its name, where the view prints the code: in a location of a table, in a
// classifier's cell and in a group's heading; a table's own number in the file stands under its title. Nothing of
// the file is then left for the end, and the closing message has nothing to name.
TEST(ForestPrintedView, PrintsACodesDescriptionBesideItsNameAndTheFilesNumberOfATable) {
    for (const char* version : {"4.4", "4.7"}) {
        const bool newer = QString(version) >= "4.6";
        Example example(newer ? "ForestDevelopmentProject46" : "ForestDevelopmentProject");
        const QString file = exported(example, version);
        XmlDocument xml = XmlDocument::load(file);
        // Each path holds an element with a name that is printed in a table's cell or a group's heading.
        QStringList paths = {"//*[local-name()='location']/*[local-name()='forestry'][@name!='']",
                             "//*[local-name()='row']/*[local-name()='tree'][@name!='']"};
        if (newer)
            paths
                << "//*[local-name()='protectionCategoryInfo']/*[local-name()='row']/*[local-name()='protectionCategory']";
        std::vector<std::pair<QString, QString>> described;
        for (const QString& path : paths) {
            const std::vector<XmlNode> found = xml.root().select(path);
            ASSERT_FALSE(found.empty()) << version << " " << path.toStdString();
            const QString description = QString("Пояснение к коду %1").arg(described.size() + 1);
            found.front().setAttr("description", description);
            described.emplace_back(found.front().attr("name"), description);
        }
        xml.save(file);
        const forest_print::PrintedView view = writeDocx(file, example.document(), templateFile());
        EXPECT_TRUE(view.messages.isEmpty()) << version << " " << view.messages.join('\n').toStdString();
        const docx::Document printed = docx::Document::load(view.docx);
        EXPECT_FALSE(printed.text().contains("Сведения файла, для которых в печатном виде нет места")) << version;
        for (const auto& [name, description] : described) {
            bool beside = false;
            for (const docx::Table& table : printed.tables())
                for (const docx::Cell& cell : table.cells())
                    beside = beside || cell.plainText().contains(name + " (" + description + ")");
            EXPECT_TRUE(beside) << version << " " << description.toStdString();
        }
        // The file numbers the newer layout's tables itself, in the order in which it holds them.
        const std::vector<XmlNode> numbers =
            xml.root().select("//*[local-name()='content']/*[local-name()='description']/*[local-name()='number']");
        EXPECT_EQ(numbers.empty(), !newer) << version;
        for (const XmlNode& number : numbers) {
            bool titled = false;
            for (const docx::Table& table : printed.tables())
                for (int row = 1; row <= std::min(2, table.rowCount()); ++row)
                    titled =
                        titled || table.cell(row, 1).plainText().endsWith("Номер таблицы в файле: " + number.text());
            EXPECT_TRUE(titled) << version << " " << number.text().toStdString();
        }
    }
}

// A table too narrow for its numbers at the view's type is set smaller, so that each number keeps whole in its cell,
// and stays as wide as it was.
TEST(ForestPrintedView, NumbersKeepWholeInATableTooNarrowForThem) {
    const TempFolder folder;
    docx::Document word;
    const int columns = 12;
    docx::Table table = word.appendTable(2, std::vector<double>(columns, 34.0));
    table.setFont({.size = 8});
    for (int column = 1; column <= columns; ++column) {
        table.cell(1, column).setText("Площадь");
        table.cell(2, column).setText("12345.678");
    }
    forest_print::fitColumnsToWords(table, 1, columns);
    double total = 0;
    for (int column = 1; column <= columns; ++column)
        total += table.cell(1, column).width();
    EXPECT_NEAR(total, 34.0 * columns, 0.5);
    // Nine letters at 8 points need some 43 points of a cell; at 6 points (12 half-points) they fit in 34.
    word.save(folder.path("table.docx"));
    QByteArray body;
    for (const ZipEntry& entry : readZip(folder.path("table.docx")))
        if (entry.name == "word/document.xml")
            body = entry.content;
    EXPECT_TRUE(body.contains("<w:sz w:val=\"12\"/>")) << body.left(2000).toStdString();
    EXPECT_FALSE(body.contains("<w:sz w:val=\"16\"/>"));
}

} // namespace
} // namespace kivo::test
