#include "framework/core/files.h"
#include "framework/core/numbers.h"
#include "framework/core/text.h"
#include "plan/document/description/builder.h"
#include "plan/document/edit/nested_list.h"
#include "plan/document/forestry/lists.h"
#include "plan/document/lookup.h"
#include "plan/document/storage/data_file.h"
#include "plan/forestry/xml_import/section_content.h"
#include "plan/forestry/xml_import/section_readers.h"
#include "plan/forestry/xml_import/xml_import.h"
#include "plan/xml/export.h"
#include "tests/support/example.h"
#include "tests/support/test.h"

#include <QDir>
#include <QFileInfo>

// A project exported, read into an empty form of its kind and exported again gives the same XML, after xmllint's
// canonical form, in every section that the import reads; and a file that does not fit leaves the form as it was.

namespace kivo::test {
namespace {

/// The file in xmllint's canonical form, parsed again.
XmlDocument canonical(const QString& file) {
    const ProcessResult c14n = runTool("xmllint", {"--c14n", file});
    EXPECT_EQ(c14n.exitCode, 0) << c14n.errors.toStdString();
    return XmlDocument::parse(c14n.output);
}

std::unique_ptr<Document> emptyForm(const QString& kind, const TempFolder& work, Ui& ui) {
    std::unique_ptr<Document> document =
        makeDocument(DocumentKinds::shipped().bySchema(kind + ".xml").value().file, {}, ui);
    document->setWorkFolder(work.path());
    LoadForestrys(*document);
    return document;
}

/// The markup of a section, without the table numbers of its content block: they count the tables written before
/// it, which the sections that the import does not read yet leave out.
QString withoutNumber(const XmlNode& section) {
    XmlDocument copy = XmlDocument::parse(section.markup().toUtf8());
    for (const XmlNode& number : copy.root().select("*[local-name()='content']/*/*[local-name()='number']"))
        number.remove();
    return copy.root().markup();
}

// What every export stamps anew.
const QStringList stampedAnew = {
    "serviceInfo/guid",
};

/// The path of an element below the root, in local names.
QString localPath(XmlNode element) {
    QStringList steps;
    for (; element.parent(); element = element.parent())
        steps.prepend(element.localName());
    return steps.join('/');
}

/// Gives every numbered table a text with a line break and a picture before it and a text after it; returns how many.
int surroundNumberedTables(Example& example) {
    int surrounded = 0;
    for (TComplexControl* control : example.document().controls())
        if (control->XSDgr && control->IsNumberedTable) {
            const QString name = LastXPathPart(control->XSDPath).remove('/');
            control->XSDgr->setElementsBefore(
                {{.text = QString::fromUtf8("Перед таблицей %1$$вторая строка").arg(name)},
                 {.style = 1, .path = example.folder.path("files/" + name + ".png")}});
            control->XSDgr->setElementsAfter({{.text = QString::fromUtf8("После таблицы %1").arg(name)}});
            ++surrounded;
        }
    return surrounded;
}

TEST(ForestXmlImport, AProjectComesBackAsItWasWrittenInEverySectionRead) {
    for (const auto& [kind, version] :
         {std::pair{"ForestDevelopmentProject", "4.4"}, std::pair{"ForestDevelopmentProject46", "4.7"}}) {
        const std::string where = std::string(kind) + " " + version;
        Example example(kind);
        LoadForestrys(example.document());
        example.document().setValue("/forestDevelopmentProject/version", version);
        EXPECT_GT(surroundNumberedTables(example), 10) << where;
        const ExportResult first = exportDocument(example.document(), {}, example.ui);
        ASSERT_EQ(first.errors.join('\n'), "") << where;
        const QString file = example.folder.path("first.xml");
        copyFile(first.document, file);

        const TempFolder work;
        ScriptedUi ui;
        std::unique_ptr<Document> form = emptyForm(kind, work, ui);
        form->setValue("/forestDevelopmentProject/version", QString(version) == "4.4" ? "4.5" : "4.6");
        const forest::ImportResult imported = forest::ImportForestXML(*form, file);
        ASSERT_TRUE(imported.imported) << where << imported.messages.join('\n').toStdString();
        EXPECT_EQ(form->GetVersion(), version) << "the file's version decides";
        const ExportResult second = exportDocument(*form, {}, ui);
        ASSERT_TRUE(FileExists(second.document)) << where << second.errors.join('\n').toStdString();

        // Every field and every section of the file, down to the tables of the general part and of each use.
        const XmlDocument a = canonical(file), b = canonical(second.document);
        EXPECT_GT(a.root().select("//*[local-name()='contentBeforeTable']/*[*[local-name()='image']]").size(), 10u)
            << where << ": the texts and pictures are written";
        int compared = 0;
        for (const XmlNode& section :
             a.root().select("/*/*/*[not(*/*)] | /*/general/*[*/* and not(self::*[local-name()='info' or "
                             "local-name()='objects' or local-name()='measures'])] | /*/general/info/* | "
                             "/*/general/objects/* | /*/general/measures/* | /*/forestUse/*/*")) {
            const QString path = localPath(section);
            if (stampedAnew.contains(path))
                continue;
            const std::vector<XmlNode> other = b.root().select(section.path());
            EXPECT_FALSE(other.empty()) << where << ": " << path.toStdString() << " is missing after the import";
            if (other.empty())
                continue;
            EXPECT_EQ(withoutNumber(other.front()), withoutNumber(section)) << where << ": " << path.toStdString();
            ++compared;
        }
        EXPECT_GT(compared, 30) << where;
        // And the files whole, table numbers too, but for the guid.
        for (const XmlDocument* file : {&a, &b})
            for (const XmlNode& guid : file->root().select("//*[local-name()='guid']"))
                guid.remove();
        EXPECT_EQ(b.root().markup(), a.root().markup()) << where;
    }
}

const QString everythingRead = QString::fromUtf8("Всё, что содержит файл, прочитано.");

/// The file read into an empty form of the kind, saying that all was read, where its files lie (as a user imports a
/// filing from its folder), and exported again; an empty result when the import refused it.
ExportResult importedAndExported(const QString& kind, const QString& file, const TempFolder& folder,
                                 const std::string& where) {
    ScriptedUi ui;
    std::unique_ptr<Document> form = emptyForm(kind, folder, ui);
    const forest::ImportResult imported = forest::ImportForestXML(*form, file);
    EXPECT_TRUE(imported.imported) << where << imported.messages.join('\n').toStdString();
    EXPECT_EQ(imported.messages.join('\n'), everythingRead) << where;
    return imported.imported ? exportDocument(*form, {}, ui) : ExportResult();
}

TEST(ForestXmlImport, ADeclarationComesBackAsItWasWritten) {
    for (const char* kind : {"ForestDeclaration", "ForestDeclaration44"}) {
        Example example(kind);
        LoadForestrys(example.document());
        const ExportResult first = exportDocument(example.document(), {}, example.ui);
        ASSERT_EQ(first.errors.join('\n'), "") << kind;
        const QString file = example.folder.path("first.xml");
        copyFile(first.document, file);

        const ExportResult second = importedAndExported(kind, file, example.folder, kind);
        ASSERT_TRUE(FileExists(second.document)) << kind << second.errors.join('\n').toStdString();

        const XmlDocument a = canonical(file), b = canonical(second.document);
        for (const XmlDocument* file : {&a, &b})
            for (const XmlNode& guid : file->root().select("//*[local-name()='guid']"))
                guid.remove();
        for (const char* table : {"harvestingWood", "harvestingObject", "otherUsageTypes", "otherUsageObjects",
                                  "locationInformation", "attachments"})
            EXPECT_FALSE(a.root().select(QString("/*/*[local-name()='%1']/*").arg(table)).empty())
                << kind << ": the example fills " << table;
        EXPECT_EQ(b.root().markup(), a.root().markup()) << kind;
    }
}

/// The values of the elements below the first match of `xpath`, as xmllint reads them from the file: (local name,
/// text or else the attribute "name").
std::vector<std::pair<QString, QString>> valuesBelow(const QString& file, const QString& xpath) {
    const ProcessResult read = runTool("xmllint", {"--xpath", xpath + "//*[not(*)]", file});
    if (read.exitCode != 0)
        return {};
    const XmlDocument leaves = XmlDocument::parse("<leaves>" + read.output + "</leaves>");
    std::vector<std::pair<QString, QString>> values;
    for (const XmlNode& leaf : leaves.root().children())
        if (const QString value = leaf.text().isEmpty() ? leaf.attr("name") : leaf.text(); !value.isEmpty())
            values.emplace_back(leaf.localName(), value);
    return values;
}

/// Whether an element of this local name below `under` holds the value, numbers compared as numbers and texts without
/// the spaces around them, which the writers drop.
bool holds(const XmlNode& under, const QString& name, const QString& value) {
    for (const XmlNode& element : under.select(".//*[local-name()='" + name + "']")) {
        const QString text = element.text().isEmpty() ? element.attr("name") : element.text();
        const std::optional<double> a = TryStrToFloat(text), b = TryStrToFloat(value);
        if (text.trimmed() == value.trimmed() || (a && b && *a == *b))
            return true;
    }
    return false;
}

TEST(ForestXmlImport, TheAgencysDeclarationArrivesWhole) {
    SKIP_WITHOUT_AGENCY_DATA();
    const QString file = agencyPath("documents/ForestDeclaration.xml");
    // What this layout has and the forms keep nowhere: the partner's phone, the contract's registration, the
    // easement and the region; the purpose and protection category of a harvesting row; an object's own unit and
    // volume. The schemes of the older layout are not read at all.
    const QStringList nowhere = {"phone",  "registrationNumber", "easement",
                                 "region", "specialPurpose",     "protectionCategory"};
    const struct {
        const char* kind;
        const char* root;
        std::vector<std::pair<const char*, const char*>> tables; // the file's and the form's
        QStringList alsoNowhere;
    } forms[] = {
        {"ForestDeclaration",
         "forestDeclaration",
         {{"harvestingWood", "harvestingWood"},
          {"harvestingObject", "harvestingObject"},
          {"otherUsageTypes", "otherUsageTypes"},
          {"otherUsageObjects", "otherUsageObjects"}},
         {"ogrn", "address"}},
        {"ForestUsageReport",
         "forestUsageReport",
         {{"harvestingWood", "woodHarvesting"},
          {"harvestingObject", "measure"},
          {"otherUsageTypes", "notWoodHarvesting"}},
         {"subject"}},
    };
    for (const auto& form : forms) {
        const TempFolder work;
        ScriptedUi ui;
        std::unique_ptr<Document> document = emptyForm(form.kind, work, ui);
        const forest::ImportResult imported = forest::ImportForestXML(*document, file);
        ASSERT_TRUE(imported.imported) << form.kind << imported.messages.join('\n').toStdString();
        // The attached files are not beside the file: they are named, and then what the form has no place for.
        EXPECT_EQ(imported.messages.size(), 3) << imported.messages.join('\n').toStdString();
        EXPECT_THAT(imported.messages.back().toStdString(), testing::StartsWith("Из файла не прочитано:"));
        EXPECT_THAT(imported.messages.join('\n'), testing::AllOf(HasText("06b4d52a8a4a.jpg"), HasText("test.png")));
        const ExportResult exported = exportDocument(*document, {}, ui);
        ASSERT_TRUE(FileExists(exported.document)) << form.kind;
        const XmlDocument out = XmlDocument::load(exported.document);

        const XmlNode header = out.root().select("*[local-name()='header']").front();
        for (const auto& [name, value] : valuesBelow(file, "/*/*[local-name()='header']")) {
            if (nowhere.contains(name) || form.alsoNowhere.contains(name))
                continue;
            EXPECT_TRUE(holds(header, name, value))
                << form.kind << ": header " << name.toStdString() << " " << value.toStdString();
        }
        for (const auto& [from, into] : form.tables) {
            const QString rows = QString("/*/*[local-name()='%1']/*[local-name()='row']").arg(from);
            const std::vector<XmlNode> written = out.root().select(QString("*[local-name()='%1']/*").arg(into));
            const int count = runTool("xmllint", {"--xpath", "count(" + rows + ")", file}).output.toInt();
            ASSERT_EQ(int(written.size()), count) << form.kind << ": " << from;
            EXPECT_EQ(document->ControlByXSDPath(QString("/%1/%2").arg(form.root, into))->table()->rowCount(), count);
            if (QString(form.kind) != "ForestDeclaration")
                continue;
            for (int row = 0; row < count; ++row)
                for (auto [name, value] : valuesBelow(file, QString("%1[%2]").arg(rows).arg(row + 1))) {
                    const bool objectsOwn = from != QLatin1String("harvestingWood") &&
                                            from != QLatin1String("otherUsageTypes") &&
                                            (name == "unitType" || name == "volume");
                    if (nowhere.contains(name) || objectsOwn)
                        continue;
                    if (name == "treeVolume")
                        name = "volume"; // the cutting's, which the form writes in its cutting block
                    EXPECT_TRUE(holds(written[row], name, value))
                        << from << " row " << row + 1 << ": " << name.toStdString() << " " << value.toStdString();
                }
        }
    }
}

TEST(ForestXmlImport, AFileThatDoesNotFitLeavesTheFormAsItWas) {
    const TempFolder files;
    files.write("declaration.xml", "<forestDeclaration><number>1</number></forestDeclaration>");
    files.write("truncated.xml", "<forestDevelopmentProject><preamble><grounds>Договор");
    files.write("empty.xml", "");
    files.write("entities.xml", "<?xml version='1.0'?><!DOCTYPE forestDevelopmentProject [<!ENTITY x 'y'>]>"
                                "<forestDevelopmentProject><preamble><grounds>&x;</grounds></preamble>"
                                "</forestDevelopmentProject>");
    files.write("nested.xml", "<forestDevelopmentProject><preamble><grounds><a>1</a></grounds></preamble>"
                              "</forestDevelopmentProject>");
    const struct {
        const char* file;
        const char* message;
    } cases[] = {
        {"declaration.xml", "не является файлом проекта освоения лесов"},
        {"truncated.xml", "не является правильным XML"},
        {"empty.xml", "пуст"},
        {"entities.xml", "DOCTYPE"},
        {"nested.xml", "строка 1"},
        {"missing.xml", "Не удалось открыть"},
    };
    Example example("ForestDevelopmentProject46");
    const QByteArray before = WriteToXML(example.document());
    for (const auto& [file, message] : cases) {
        const forest::ImportResult result = forest::ImportForestXML(example.document(), files.path(file));
        EXPECT_FALSE(result.imported) << file;
        EXPECT_TRUE(result.messages.join('\n').contains(QString::fromUtf8(message)))
            << file << ": " << result.messages.join('\n').toStdString();
        EXPECT_EQ(WriteToXML(example.document()), before) << file;
    }

    // A project into a declaration form.
    const TempFolder work;
    ScriptedUi ui;
    std::unique_ptr<Document> declaration = emptyForm("ForestDeclaration", work, ui);
    files.write("project.xml", "<forestDevelopmentProject/>");
    const QByteArray empty = WriteToXML(*declaration);
    const forest::ImportResult result = forest::ImportForestXML(*declaration, files.path("project.xml"));
    EXPECT_FALSE(result.imported);
    EXPECT_TRUE(result.messages.join('\n').contains(QString::fromUtf8("не является файлом лесной декларации")));
    EXPECT_EQ(WriteToXML(*declaration), empty);
}

/// The cells of a section, a record a line, "|" between the cells of the named columns.
QString cells(const Document& document, const QString& section, const QStringList& columns) {
    const Table* table = document.ControlByXSDPath(section)->table();
    QStringList rows;
    for (int row = 0; row < table->rowCount(); ++row) {
        QStringList values;
        for (const QString& column : columns)
            values << table->text(row, table->columnIndex(section + "/" + column));
        rows << values.join('|');
    }
    return rows.join('\n');
}

// A declaration of odd rows: numbers that the file numbers otherwise, values that are no numbers, prefixed and
// capitalised names, two cutting blocks, a subforestry without a name, and files beside it, in its "files", in both,
// in neither and outside its folder.
const char* oddDeclaration = R"(<forestDeclaration xmlns:ct="c">
  <header><coordinateSystem>ГСК-2011</coordinateSystem></header>
  <harvestingWood>
    <row><number>5</number><area>abc</area><ct:TYPECUTTING id="1" name="Рубка"/><farm>Хвойное</farm>
      <location><ct:subforestry id="7"/><ct:quarter>12</ct:quarter><ct:cuttingArea>3</ct:cuttingArea></location>
      <volume>1.50</volume></row>
    <row><number>9</number><area>2.5</area><tree name="Дуб"/></row>
  </harvestingWood>
  <harvestingObject>
    <row><object id="9" name="Склад"/><area>3</area><cutting><area>x</area><volume>4</volume></cutting>
      <cutting><ct:volume>6</ct:volume></cutting></row>
  </harvestingObject>
  <locationInformation>
    <row><overallArea>7</overallArea><explication><row><numberBegin>1</numberBegin><lineLength>2,5</lineLength></row>
      <row><numberBegin>2</numberBegin></row><row><numberBegin>3</numberBegin></row></explication></row>
    <row><explication><row><numberBegin>4</numberBegin></row><row><numberBegin>5</numberBegin></row>
      <row><numberBegin>6</numberBegin></row></explication></row>
  </locationInformation>
  <schemeObject>
    <row><number>8</number><scale>1:5000</scale><fileId>scheme.pdf</fileId></row>
    <row><location/><FILEID>files\inner.pdf</FILEID></row>
    <row><location><ct:quarter>4</ct:quarter><ct:cuttingArea>9</ct:cuttingArea></location>
      <fileID>../../x.pdf</fileID></row>
  </schemeObject>
  <attachments><ct:file><ct:name>both.pdf</ct:name></ct:file><file><name>missing.pdf</name></file>
    <file><name>/etc/passwd</name></file><file/></attachments>
</forestDeclaration>)";

TEST(ForestXmlImport, ADeclarationsOddRowsAndFilesAreReadAsTheyStand) {
    const TempFolder files;
    const QString file = files.write("declaration.xml", oddDeclaration);
    for (const char* name : {"scheme.pdf", "files/inner.pdf", "both.pdf", "files/both.pdf"})
        files.write(name, "%PDF");
    const QString folder = ExtractFilePath(QFileInfo(file).absoluteFilePath());
    const TempFolder work;
    ScriptedUi ui;

    std::unique_ptr<Document> declaration = emptyForm("ForestDeclaration", work, ui);
    const forest::ImportResult imported = forest::ImportForestXML(*declaration, file);
    ASSERT_TRUE(imported.imported) << imported.messages.join('\n').toStdString();
    EXPECT_EQ(imported.messages.size(), 4) << imported.messages.join('\n').toStdString();
    EXPECT_THAT(imported.messages.join('\n'),
                testing::AllOf(HasText("../../x.pdf"), HasText("missing.pdf"), HasText("/etc/passwd")));
    // The row numbers are counted anew, and a scheme's place has no cutting area.
    EXPECT_EQ(imported.messages.back(), QString::fromUtf8("Из файла не прочитано:\n«Заготовка древесины» — 3 значения\n"
                                                          "«Схемы размещения объектов» — 2 значения"));
    const QString root = "/forestDeclaration/";
    EXPECT_EQ(declaration->ControlByXSDPath(root + "header/coordinateSystem")->text(), QString::fromUtf8("ГСК-2011"))
        << "written from a constant, and read all the same";
    EXPECT_EQ(cells(*declaration, root + "harvestingWood",
                    {"row/number", "row/area", "row/typeCutting", "row/location/subforestry", "row/location/quarter",
                     "row/location/cuttingArea", "row/volume", "row/tree"}),
              QString::fromUtf8("1||1=Рубка||12|3|1.50|\n2|2.5||||||Дуб"));
    // The cutting's area is no number, and the row's own stays; the later block's volume wins.
    EXPECT_EQ(cells(*declaration, root + "harvestingObject",
                    {"row/object", "row/area", "row/cutting/area", "row/cutting/volume"}),
              QString::fromUtf8("9=Склад|3||6"));
    // Two objects of three points each, an empty record between them; texts are kept as they stand.
    EXPECT_EQ(cells(*declaration, root + "coordTable", {"row/numberBegin", "row/lineLength", "row/overallArea"}),
              "1|2,5|7\n2||\n3||\n||\n4||\n5||\n6||");
    EXPECT_EQ(
        cells(*declaration, root + "schemeObject",
              {"row/includePlace", "row/location/quarter", "row/location/cuttingArea", "row/scale", "row/fileId"}),
        "False|||1:5000|" + folder + "scheme.pdf\nTrue||||" + folder + "files/inner.pdf\nTrue|4|||");
    EXPECT_EQ(cells(*declaration, root + "attachments", {"file/name"}), folder + "both.pdf\n\n\n");

    // A usage report takes the tables into its own sections; its measure keeps the cutting's area as it stands and
    // its volume as the row's.
    std::unique_ptr<Document> report = emptyForm("ForestUsageReport", work, ui);
    ASSERT_TRUE(forest::ImportForestXML(*report, file).imported);
    EXPECT_EQ(cells(*report, "/forestUsageReport/woodHarvesting", {"row/number", "row/areaSquare", "row/tree"}),
              "1||\n2|2.5|");
    EXPECT_EQ(
        cells(*report, "/forestUsageReport/measure", {"row/object", "row/area", "row/value", "row/commercialValue"}),
        QString::fromUtf8("9=Склад|x|6|6"));

    // Any other form that takes a declaration takes its header alone.
    std::unique_ptr<Document> fire = emptyForm("ForestFireSecurity", work, ui);
    const QString attachments = cells(*fire, "/forestFireSecurity/attachments", {"file/name"});
    ASSERT_TRUE(forest::ImportForestXML(*fire, file).imported);
    EXPECT_EQ(cells(*fire, "/forestFireSecurity/attachments", {"file/name"}), attachments);
}

TEST(ForestXmlImport, AFileThatALinkTakesOutOfTheFolderIsRefusedByName) {
    const TempFolder files, outside;
    const QString file = files.write("declaration.xml", R"(<forestDeclaration>
  <schemeObject><row><number>1</number><fileId>files/linked/scheme.pdf</fileId></row></schemeObject>
  <attachments><file><name>key.pdf</name></file><file><name>gone.pdf</name></file><file><name>own.pdf</name></file>
  </attachments></forestDeclaration>)");
    ASSERT_TRUE(QFile::link(outside.write("MY/key.pem", "secret"), files.path("key.pdf")));
    ASSERT_TRUE(QFile::link(outside.path("missing.pdf"), files.path("gone.pdf")));
    QDir().mkpath(files.path("files"));
    ASSERT_TRUE(QFile::link(outside.path("MY"), files.path("files/linked")));
    outside.write("MY/scheme.pdf", "%PDF");
    files.write("own.pdf", "%PDF");
    const TempFolder work;
    ScriptedUi ui;
    std::unique_ptr<Document> declaration = emptyForm("ForestDeclaration", work, ui);
    const forest::ImportResult imported = forest::ImportForestXML(*declaration, file);
    ASSERT_TRUE(imported.imported) << imported.messages.join('\n').toStdString();
    EXPECT_THAT(imported.messages.join('\n'),
                testing::AllOf(HasText("«key.pdf» ведёт за пределы"), HasText("«gone.pdf» ведёт за пределы"),
                               HasText("«files/linked/scheme.pdf» ведёт за пределы")));
    const QString folder = ExtractFilePath(QFileInfo(file).absoluteFilePath());
    EXPECT_EQ(cells(*declaration, "/forestDeclaration/attachments", {"file/name"}), "\n\n" + folder + "own.pdf");
    EXPECT_EQ(cells(*declaration, "/forestDeclaration/schemeObject", {"row/fileId"}), "");
}

TEST(ForestXmlImport, TextsAndPicturesAroundATableComeFromItsContent) {
    const TempFolder files;
    const QString file = files.write(
        "project.xml", R"(<forestDevelopmentProject><serviceInfo><version>4.7</version></serviceInfo><general><info>
          <rarePlantsAnimals><ns1:content xmlns:ns1="c"><ns1:contentBeforeTable>
            <row><text>Первая$$вторая</text></row><row><image><name>files\a.png</name></image></row>
            <row><image><name>C:\Старая папка\files\b.png</name></image></row><row><image><name>c.png</name></image></row>
          </ns1:contentBeforeTable><ns1:contentAfterTable>
            <row><image><name>../../d.png</name></image></row><row><image><name>/etc/e.png</name></image></row>
            <row><text>После</text><image><name>f.png</name></image></row>
          </ns1:contentAfterTable></ns1:content><table/></rarePlantsAnimals></info></general>
        </forestDevelopmentProject>)");
    const TempFolder work;
    ScriptedUi ui;
    std::unique_ptr<Document> form = emptyForm("ForestDevelopmentProject46", work, ui);
    const forest::ImportResult imported = forest::ImportForestXML(*form, file);
    ASSERT_TRUE(imported.imported) << imported.messages.join('\n').toStdString();
    EXPECT_THAT(imported.messages.join('\n'), testing::AllOf(HasText("../../d.png"), HasText("/etc/e.png")));
    const TXSDGridRec& grid = *form->ControlByXSDPath("/forestDevelopmentProject/rarePlantsAnimals")->XSDgr;
    const QString folder = form->workFolder();
    const std::vector<TrecElem> before = {{.text = QString::fromUtf8("Первая$$вторая")},
                                          {.style = 1, .path = folder + "files/a.png"},
                                          {.style = 1, .path = folder + "files/b.png"},
                                          {.style = 1, .path = "c.png"}};
    EXPECT_EQ(grid.frecArrayBefore(), before);
    // A name that leads out of the folders is not taken; a row with a text and a picture is the picture.
    const std::vector<TrecElem> after = {{.style = 1}, {.style = 1}, {.style = 1, .path = "f.png"}};
    EXPECT_EQ(grid.frecArrayAfter(), after);
}

TEST(ForestXmlImport, TheDocumentStructureGivesItsContentToTheTablesItNames) {
    const TempFolder work;
    ScriptedUi ui;
    std::unique_ptr<Document> form = emptyForm("ForestDevelopmentProject", work, ui);
    TComplexControl& surveys = *form->ControlByXSDPath("/forestDevelopmentProject/surveys");
    TComplexControl& plants = *form->ControlByXSDPath("/forestDevelopmentProject/rarePlantsAnimals");
    plants.XSDgr->setElementsAfter({{.text = QString::fromUtf8("Своё")}});
    const QByteArray structure = QString(R"(<documentStructure xmlns:ct="c">
        <row><id>%1</id><table>surveys</table><contentBeforeTable>
          <row><text>Текст</text><image><ct:id>map</ct:id><ct:name>pictures\map.png</ct:name></image></row>
          <ct:row><text>Второй</text></ct:row><row/></contentBeforeTable></row>
        <row><id>999</id><table>rarePlantsAnimals</table><contentAfterTable><row><text>Чужое</text></row>
          </contentAfterTable></row>
        <row><table>rarePlantsAnimals</table></row>
        <row><id>%1</id><table>../x</table><contentBeforeTable><row><image><name>../../x.png</name></image></row>
          </contentBeforeTable></row></documentStructure>)")
                                     .arg(surveys.Section)
                                     .toUtf8();
    forest::ImportContext context;
    forest::ReadDocumentStructure(context, *form, XmlDocument::parse(structure).root());
    // The picture's name below the work folder, the row's text kept beside it; a prefixed row read like any other; an
    // empty row an empty text.
    const std::vector<TrecElem> before = {
        {.style = 1, .text = QString::fromUtf8("Текст"), .path = form->workFolder() + "pictures/map.png"},
        {.text = QString::fromUtf8("Второй")},
        {}};
    EXPECT_EQ(surveys.XSDgr->frecArrayBefore(), before);
    EXPECT_TRUE(surveys.XSDgr->frecArrayAfter().empty());
    // A row whose id is no table's section, or that has none, leaves a table's content as it was.
    const std::vector<TrecElem> own = {{.text = QString::fromUtf8("Своё")}};
    EXPECT_EQ(plants.XSDgr->frecArrayAfter(), own);
    EXPECT_TRUE(context.messages.empty()) << "a row naming no table reads no picture";
}

TEST(ForestXmlImport, ASemicolonOrHashInALocationFieldKeepsTheRecordWhole) {
    const TempFolder files;
    const QString file = files.write(
        "project.xml", "<forestDevelopmentProject><general><info><rarePlantsAnimals><table><row><location>"
                       "<quarter>12;13</quarter><taxationUnit>#4</taxationUnit></location><species>Лилия</species>"
                       "</row></table></rarePlantsAnimals></info></general></forestDevelopmentProject>");
    const TempFolder work;
    ScriptedUi ui;
    std::unique_ptr<Document> form = emptyForm("ForestDevelopmentProject46", work, ui);
    ASSERT_TRUE(forest::ImportForestXML(*form, file).imported);
    const Table* table = form->ControlByXSDPath("/forestDevelopmentProject/rarePlantsAnimals")->table();
    ASSERT_EQ(table->rowCount(), 1);
    const int location = table->columnIndex("/forestDevelopmentProject/rarePlantsAnimals/row/location");
    EXPECT_EQ(table->text(0, location), QString::fromUtf8("##12,13#№4#;"));
}

TEST(ForestXmlImport, TheCommandAsksBeforeItOverwritesAndSaysHowItEnded) {
    const TempFolder files;
    const QString wrong = files.write("declaration.xml", "<forestDeclaration/>");
    const QString project = files.write("project.xml", "<forestDevelopmentProject><preamble><grounds>Договор аренды"
                                                       "</grounds></preamble></forestDevelopmentProject>");
    Example example("ForestDevelopmentProject46");
    Document& document = example.document();
    const QString grounds = document.ControlByXSDPath("/forestDevelopmentProject/preamble/grounds")->text();

    ScriptedUi& ui = example.ui;
    ui.paths = {project}; // and No to the question
    forest::loadForestXml(document, ui);
    EXPECT_TRUE(ui.said(QString::fromUtf8("Старые данные будут переписаны. Продолжать?")));
    EXPECT_EQ(document.ControlByXSDPath("/forestDevelopmentProject/preamble/grounds")->text(), grounds);

    ui.paths = {wrong};
    ui.answers = {Button::Yes};
    forest::loadForestXml(document, ui);
    EXPECT_TRUE(ui.said(QString::fromUtf8("не является файлом проекта освоения лесов")));
    EXPECT_EQ(document.ControlByXSDPath("/forestDevelopmentProject/preamble/grounds")->text(), grounds);

    TComplexControl* table = document.ControlByXSDPath("/forestDevelopmentProject/surveys");
    table->XSDgr->setElementsBefore({{.text = QString::fromUtf8("Текст старого проекта")}});
    ui.messages.clear();
    ui.paths = {project};
    ui.answers = {Button::Yes};
    forest::loadForestXml(document, ui);
    EXPECT_EQ(document.ControlByXSDPath("/forestDevelopmentProject/preamble/grounds")->text(),
              QString::fromUtf8("Договор аренды"));
    ASSERT_EQ(ui.messages.size(), 2) << "the question, and how the import ended";
    EXPECT_EQ(ui.messages[1], QString::fromUtf8("Документ заполнен из файла project.xml. Проверьте его и сохраните.\n"
                                                "Всё, что содержит файл, прочитано."));
    EXPECT_TRUE(table->XSDgr->frecArrayBefore().empty()) << "the old project's texts around its tables are gone";
}

TEST(ForestXmlImport, TheProtectiveForestsComeBackAsTheirCategories) {
    Example example("ForestDevelopmentProject46");
    TComplexControl& control =
        *example.document().ControlByXSDPath("/forestDevelopmentProject/distributionSpecialPurpose");
    const auto rows = [&](const char* version, const char* section) {
        forest::ImportContext context;
        context.ImportVersion = version;
        const XmlDocument file = XmlDocument::parse(QByteArray(section));
        forest::ReadDistributionSpecialPurpose(context, control, file.root());
        QStringList texts;
        for (int row = 0; row < control.table()->rowCount(); ++row) {
            QStringList cells;
            for (int column = 0; column < control.table()->columnCount(); ++column)
                cells << control.table()->text(row, column);
            texts << cells.join('|');
        }
        return texts.join('\n');
    };
    const char* protective = "<row><specialPurpose>Защитные леса</specialPurpose>"
                             "<resources><area>9</area><percent>45</percent></resources><groupInfo><row>"
                             "<group>g</group><protectionCategoryInfo>"
                             "<row><protectionCategory id='3' name='Пояса'/><resources><area>5</area>"
                             "<percent>25</percent></resources></row>"
                             "<row><protectionCategory name='Полосы'/><resources><area>4</area></resources></row>"
                             "</protectionCategoryInfo></row></groupInfo></row>";
    EXPECT_EQ(rows("4.7", (QByteArray("<d><table><specialPurposeInfo>") + protective +
                           "<row><specialPurpose>Эксплуатационные леса</specialPurpose><resources><area>11</area>"
                           "<percent>55</percent></resources><groupInfo/></row>"
                           "<row><groupInfo><row><protectionCategoryInfo><row><protectionCategory name='x'/></row>"
                           "</protectionCategoryInfo></row></groupInfo><specialPurpose>Защитные леса</specialPurpose>"
                           "</row>"
                           "<row><specialPurpose>защитные леса</specialPurpose><resources><area>1</area></resources>"
                           "</row></specialPurposeInfo></table></d>")
                              .constData()),
              "Защитные леса|3=Пояса|5|25\n"
              "Защитные леса|Полосы|4|\n"
              "Эксплуатационные леса||11|55\n"
              "Защитные леса|||\n"
              "защитные леса||1|")
        << "a category per record; groupInfo only after the purpose; Cyrillic compared exactly";
    EXPECT_EQ(rows("4.4", "<d><row><specialPurpose>Защитные леса</specialPurpose><protectionCategory id='3' "
                          "name='Пояса'/><area>5</area><percent>25</percent></row></d>"),
              "Защитные леса|3=Пояса|5|25");
}

TEST(ForestXmlImport, TaxationRatesComeBackAsGroupSpeciesAndTotalRecords) {
    Example example("ForestDevelopmentProject46");
    TComplexControl& control = *example.document().ControlByXSDPath("/forestDevelopmentProject/averageTaxationRates");
    forest::ImportContext context;
    context.ImportVersion = "4.7";
    const XmlDocument file = XmlDocument::parse(QByteArray(
        "<a><table><specialPurposeInfo><row><specialPurpose>Эксплуатационные леса</specialPurpose><farmInfo><row>"
        "<farm>Хвойное</farm><treeInfo><row><tree id='1' name='СОСНА'/><resources><area>3</area>"
        "<completeness id='3' name='0,7'/></resources></row><row><tree id='2' name='ЕЛЬ'/><resources>"
        "<bonitet name='II'/></resources></row></treeInfo><resources><area>5</area></resources></row></farmInfo>"
        "<resources><area>5</area></resources></row></specialPurposeInfo>"
        "<resources><area>6</area><completeness id=' ' name='0,6'/></resources>"
        "<farmInfo><row><treeInfo><row><tree id='3' name='БЕРЕЗА'/></row></treeInfo><farm>Мягколиственное</farm>"
        "<resources><area>1</area></resources></row></farmInfo></table></a>"));
    forest::ReadAverageTaxationRates(context, control, file.root());
    const Table& table = *control.table();
    QStringList records;
    for (int row = 0; row < table.rowCount(); ++row)
        records << QStringList{table.text(row, 1), table.text(row, 6),  table.text(row, 7), table.text(row, 8),
                               table.text(row, 9), table.text(row, 11), table.text(row, 12)}
                       .join('|');
    EXPECT_EQ(records.join('\n'), "Эксплуатационные леса||||||\n"
                                  "Хвойное||||||\n"
                                  "|Эксплуатационные леса|Хвойное|1=СОСНА|3||3=0.7\n"
                                  "|Эксплуатационные леса|Хвойное|2=ЕЛЬ||II|\n"
                                  "Хвойное итого:||||5||\n"
                                  "Эксплуатационные леса всего:||||5||\n"
                                  "Всего на лесном участке||||6||0.6\n"
                                  "Мягколиственное||||||\n"
                                  "|Эксплуатационные леса||3=БЕРЕЗА|||\n"
                                  "Мягколиственное итого:||||1||\n"
                                  "ВСЕГО||||6||0.6");
    EXPECT_EQ(table.columnCaption(1), "Название группы");
    EXPECT_FALSE(table.isColumnVisible(0));
}

TEST(ForestXmlImport, PreventionIsOneRecordALocationAndTakesEitherSpellingOfThePheromones) {
    Example example("ForestDevelopmentProject46");
    TComplexControl& control = *example.document().ControlByXSDPath("/forestDevelopmentProject/measures/prevention");
    const Table& table = *control.table();
    const int purpose = table.columnIndex("/forestDevelopmentProject/measures/prevention/row/specialPurpose"),
              sowing = table.columnIndex("/forestDevelopmentProject/measures/prevention/row/sowing/volume"),
              pheromones =
                  table.columnIndex("/forestDevelopmentProject/measures/prevention/row/usePheromones/annualVolume");
    const auto read = [&](const char* version, const char* section) {
        forest::ImportContext context;
        context.ImportVersion = version;
        const XmlDocument file = XmlDocument::parse(QByteArray(section));
        forest::ReadPrevention(context, control, file.root());
        QStringList records;
        for (int row = 0; row < table.rowCount(); ++row)
            records << table.text(row, purpose) + '|' + table.text(row, sowing) + '|' + table.text(row, pheromones);
        return records.join('\n');
    };
    EXPECT_EQ(read("4.7", "<p><table><specialPurposeInfo>"
                          "<row><specialPurpose>А</specialPurpose><locationInfo><row><resources><sowing>1</sowing>"
                          "<usePheromonesAnnual>2</usePheromonesAnnual></resources></row><row><sowing>9</sowing>"
                          "</row></locationInfo></row>"
                          "<row><locationInfo><row><resources><useFeromonesAnnual>3</useFeromonesAnnual></resources>"
                          "</row></locationInfo><specialPurpose>Б</specialPurpose></row>"
                          "</specialPurposeInfo><row><sowing>5</sowing></row></table></p>"),
              "А|1|2\nА||\nА||3")
        << "a record a location row; values only from its resources; the purpose as the rows before left it";
    EXPECT_EQ(read("4.4", "<p><row><specialPurpose>В</specialPurpose><sowing>4</sowing>"
                          "<useFeromonesAnnual>6</useFeromonesAnnual></row><ns:row xmlns:ns='urn:x'><sowing>7</sowing>"
                          "</ns:row></p>"),
              "В|4|6\n|7|")
        << "an older file's rows, prefixed or not";
}

TEST(ForestXmlImport, AListOfForestUsersComesBackAsItWasWritten) {
    Example example("ForestDevelopmentProject46");
    Document& document = example.document();
    LoadForestrys(document);
    document.ControlByXSDPath("/forestDevelopmentProject/forestUserType")
        ->setText("Перечень лесопользователей (Постановление Правительства РФ от 13 января 2017 г. N 5)");
    Table& users = *document.tableByXSDPath("/forestDevelopmentProject/partnerList");
    const QString row = "/forestDevelopmentProject/partnerList/row/";
    const std::pair<const char*, const char*> cells[] = {{"last_name", "Сосновская"},
                                                         {"first_name", "Анна"},
                                                         {"identity_document/name", "Паспорт"},
                                                         {"identity_document/number", "99"},
                                                         {"usageType", "Заготовка"},
                                                         {"contract", "1=Аренда#7#01.02.2025#;"},
                                                         {"position", "кв. 12"}};
    Row user(users.columnCount());
    for (const auto& [part, value] : cells)
        user[users.columnIndex(row + part)] = Cell(QString(value));
    users.setRows({user, user});
    const ExportResult first = exportDocument(document, {}, example.ui);
    ASSERT_TRUE(FileExists(first.document)) << first.errors.join('\n').toStdString();

    const TempFolder work;
    ScriptedUi ui;
    std::unique_ptr<Document> form = emptyForm("ForestDevelopmentProject46", work, ui);
    ASSERT_TRUE(forest::ImportForestXML(*form, first.document).imported);
    EXPECT_EQ(form->tableByXSDPath("/forestDevelopmentProject/partnerList")->rowCount(), 2);
    const ExportResult second = exportDocument(*form, {}, ui);
    ASSERT_TRUE(FileExists(second.document)) << second.errors.join('\n').toStdString();
    const auto forestUser = [](const QString& file) {
        return canonical(file).root().select("//*[local-name()='forestUser']").front().markup();
    };
    EXPECT_EQ(forestUser(second.document), forestUser(first.document));
    EXPECT_THAT(forestUser(first.document), HasText("Сосновская"));
}

/// A number of its own that the column's pattern takes, or none for a column without one.
QString numberFor(const TGridRecord& column, int serial) {
    if (column.XSDPattern.isEmpty())
        return column.integer ? QString::number(serial) : column.sum ? QString::number(serial) + ".25" : QString();
    const QRegularExpression pattern(column.XSDPattern);
    const int small = 1 + serial % 98;
    for (const QString& candidate :
         {QString::number(serial) + ".25", QString::number(serial), QString::number(small) + ".5",
          QString::number(small), QString::number(2000 + serial % 26),
          // identification numbers of a fixed length
          QString::number(serial).rightJustified(10, '1'), QString::number(serial).rightJustified(12, '1'),
          QString::number(serial).rightJustified(13, '1'), QString::number(serial).rightJustified(15, '1')})
        if (pattern.match(candidate).hasMatch())
            return candidate;
    return {};
}

/// The example's own value of each column left to the schema: (table, column) to the first row's cell.
using ExampleCells = std::map<std::pair<const Table*, int>, Cell>;

// The tables that the schema holds one record of: a signer, a period of use, the average annual volumes of the older
// layout.
const QStringList oneRecord = {"signerData", "usePeriod", "averageAnnualVolumes"};

// Columns that the form leaves to typing and the schema (and the writers' grouping of farms) knows a few words of.
const std::pair<const char*, QStringList> enumerated[] = {
    {"/farm", {"Хвойное", "Твердолиственное", "Мягколиственное"}},
    {"/formCutting", {"Сплошная рубка", "Выборочная рубка"}},
};

/// Gives every cell of a form a value of its own that its column takes: an item of its list, a classifier's code=name,
/// a date, a whole or a fractional number, a tick, a file of its own in the work folder, the records of a nested table
/// (each of its cells filled alike), or a text that names the table, row and column. Two rows a table, so that a value
/// which lands in the wrong row or column shows. The cells the writers fill themselves (read-only, constant, not
/// written) keep what the example has.
class CellFiller {
public:
    CellFiller(Document& document, ExampleCells& example) : document_(document), example_(example) {}

    int filled = 0;

    /// Every table, and of a choice the alternative `alternative` (or its last), chosen; `outsideTheFund` places the
    /// second row of a declaration by its cadastral number.
    void tables(int alternative, bool outsideTheFund) {
        for (TComplexControl* control : document_.controls()) {
            if (!control->XSDgr || control->list)
                continue;
            if (control->cntChoice() > 1)
                control->setItemIndex(std::min(alternative, control->cntChoice() - 1));
            Table* table = control->table();
            if (!table || table->columnCount() == 0)
                continue;
            fillTable(*control, *table, outsideTheFund);
        }
    }

    /// Every field typed as text or a date, outside the record lists; the format's version stays.
    void fields() {
        for (TComplexControl* control : document_.controls()) {
            if (control->XSDgr || control->list || control->XSDPath.isEmpty() || control->subtype != FieldPicker::None)
                continue;
            const bool memo = control->type_ == TControlType::ctMemo;
            if (control->type_ == TControlType::ctDateEdit)
                control->setDate(QDate(2021, 1 + serial_ % 12, 1 + serial_ % 28));
            else if (memo || (control->type_ == TControlType::ctComboBox && control->isFreeText()))
                control->setText(textFor(*control, LastXPathPart(control->XSDPath).remove('/'), memo));
            else
                continue;
            fieldsBefore_[control] = control->text();
            ++serial_;
            ++filled;
        }
    }

    /// The fields' values before the schema had its say.
    const std::map<TComplexControl*, QString>& fieldValues() const { return fieldsBefore_; }

private:
    void fillTable(TComplexControl& control, Table& table, bool outsideTheFund) {
        const QString name = LastXPathPart(control.XSDPath).remove('/');
        // The cells left alone keep the example's first row, but for the texts kept out of the file, which the writers
        // read as marks (a group caption makes a total row).
        Row first = table.rowCount() > 0 ? table.rows().front() : Row();
        for (int c = 0; c < table.columnCount() && c < int(first.size()); ++c)
            if (table.column(c).NoXML && table.column(c).subtype == ColumnPicker::None)
                first[c] = Cell();
        const int rows = oneRecord.contains(name) ? 1 : 2;
        table.setRows(std::vector<Row>(rows, first));
        for (int c = 0; c < table.columnCount() && c < int(first.size()); ++c)
            example_[{&table, c}] = first[c];
        for (int row = 0; row < rows; ++row)
            for (int c = 0; c < table.columnCount(); ++c)
                if (const std::optional<Cell> value = cellFor(table.column(c), name, row, c)) {
                    table.setCell(row, c, *value);
                    ++filled;
                }
        // A plot outside the forest fund has a cadastral number and no forest place: the second row of a declaration
        // whose layout holds one, none of the older one's.
        if (const int outside = table.columnIndex(control.XSDPath + "/row/location/noForest"); outside >= 0) {
            table.setCell(0, outside, false);
            table.setCell(1, outside, outsideTheFund);
            if (outsideTheFund)
                for (const char* part : {"subforestry", "tract", "quarter", "taxationUnit"})
                    table.setCell(1, table.columnIndex(control.XSDPath + "/row/location/" + part), Cell());
        }
    }

    /// A value of its own for a cell of the column, or none for a cell the writers fill or a list without items.
    std::optional<Cell> cellFor(const TGridRecord& column, const QString& name, int row, int c) {
        ++serial_;
        if (column.NoXML || column.readOnly || !column.constvalue.isEmpty() ||
            column.subtype == ColumnPicker::Address || column.subtype == ColumnPicker::Kladr)
            return std::nullopt;
        if (column.subtype == ColumnPicker::Grid)
            return nestedFor(column, name, row);
        if (column.subtype == ColumnPicker::File) {
            const QString file = QString::fromUtf8("%1 р%2 к%3.pdf").arg(name).arg(row + 1).arg(c + 1);
            writeFile(document_.workFolder() + file, "%PDF-1.4\n%%EOF\n");
            return Cell(file);
        }
        std::vector<QStringList> picks;
        if (column.subtype == ColumnPicker::PopupGrid) {
            picks = readPickList(column.source, column.xnode, {}, {});
            std::erase_if(picks, [](const QStringList& pick) { return pick.size() < 2; });
            if (picks.empty())
                return std::nullopt;
        }
        const auto words =
            std::ranges::find_if(enumerated, [&](const auto& entry) { return column.XSDPath.endsWith(entry.first); });
        if (words != std::end(enumerated))
            return Cell(words->second[(row + c) % words->second.size()]);
        if (!picks.empty()) {
            const QStringList& pick = picks[(serial_ * 7 + row) % picks.size()];
            return Cell(pick[0] + "=" + pick[1]);
        }
        if (column.xdoc && !column.xdoc->items().empty()) {
            const auto& items = column.xdoc->items();
            const ValueList::Item& item = items[(serial_ * 7 + row) % items.size()];
            return Cell(item.Code + "=" + item.Value);
        }
        if (!column.items.isEmpty() && !column.isFreeText())
            return Cell(column.items[(row + c) % column.items.size()]);
        if (column.type_ == TControlType::ctDateEdit)
            return Cell(QDate(2020, 1 + row, 1 + c % 28).toString("dd.MM.yyyy"));
        if (column.type_ == TControlType::ctCheckBox)
            return Cell(row == 0);
        if (const QString number = numberFor(column, serial_); !number.isEmpty())
            return Cell(number);
        return Cell(textFor(column, QString::fromUtf8("%1 р%2 к%3").arg(name).arg(row + 1).arg(c + 1),
                            column.subtype == ColumnPicker::Memo));
    }

    /// The records of a nested table, each of its cells filled as a table's are: one record, for the locations that
    /// the writers take one of, and two for any other.
    Cell nestedFor(const TGridRecord& column, const QString& name, int row) {
        const std::vector<TGridRecord> columns = buildNestedColumns(document_.description(), column.xnode, ui_);
        const QString nested = QString::fromUtf8("%1 р%2 %3")
                                   .arg(name)
                                   .arg(row + 1)
                                   .arg(LastXPathPart(column.XSDPath).remove(QLatin1Char('/')));
        std::vector<Row> records(1, Row(columns.size()));
        for (Row& record : records)
            for (int c = 0; c < int(columns.size()); ++c)
                if (const std::optional<Cell> value = cellFor(columns[c], nested, row, c))
                    record[c] = *value;
        return Cell(WriteGrid(records, columns));
    }

    /// A text naming its place, with a line break in a memo, cut to the column's length.
    QString textFor(const ValueDescription& column, const QString& place, bool memo) const {
        QString text = memo ? place + QString::fromUtf8("\nвторая строка") : place;
        if (column.XSDMaxLength > 0 && text.size() > column.XSDMaxLength)
            text = QString::fromUtf8("т%1").arg(serial_).left(column.XSDMaxLength);
        return text;
    }

    Document& document_;
    ExampleCells& example_;
    ScriptedUi ui_;
    int serial_ = 0;
    std::map<TComplexControl*, QString> fieldsBefore_;
};

/// Where the schema refuses a filled cell, it decides what the column holds: a text becomes a number, a fractional
/// number a whole one, a whole one a small one (a percentage); what it still refuses (a list that the schema
/// enumerates and the form leaves to typing) gets the example's own value back. The values are distinct, so the
/// schema's message names its cell. Returns the export that the schema takes, or the last one.
ExportResult settleBySchema(Document& document, Ui& ui, const ExampleCells& example,
                            const std::map<TComplexControl*, QString>& fields, QStringList& kept) {
    int large = 100, small = 0; // numbers given out, kept distinct
    for (int pass = 0;; ++pass) {
        ExportResult exported = exportDocument(document, {}, ui);
        // A long value is cut short in the message, in the middle of a letter.
        static const QRegularExpression refused(QString::fromUtf8("значение «([^»\n]+)(»?)"));
        QStringList values;
        for (const QString& error : exported.errors)
            for (QRegularExpressionMatchIterator match = refused.globalMatch(error); match.hasNext();) {
                const QRegularExpressionMatch found = match.next();
                values << (found.captured(2).isEmpty() ? found.captured(1).chopped(1) : found.captured(1));
            }
        // A classifier's cell is "code=name", and a file holds its name as the element's text.
        const auto named = [&](const QString& text) {
            const QString name = text.mid(text.indexOf('=') + 1);
            return std::ranges::any_of(values, [&](const QString& value) {
                return text == value || name == value || (value.size() > 20 && name.startsWith(value));
            });
        };
        if (values.isEmpty() || pass == 30)
            return exported;
        // A field takes a number, or else an empty value (the example's is gone).
        for (const auto& [control, before] : fields)
            if (named(control->text())) {
                control->setText(TryStrToFloat(control->text()) ? QString() : QString::number(++large));
                if (control->text().isEmpty() && !kept.contains(control->XSDPath))
                    kept << control->XSDPath;
            }
        for (TComplexControl* control : document.controls())
            if (Table* table = control->XSDgr && !control->list ? control->table() : nullptr)
                for (int row = 0; row < table->rowCount(); ++row)
                    for (int c = 0; c < table->columnCount(); ++c) {
                        const QString text = table->text(row, c);
                        if (!named(text))
                            continue;
                        const std::optional<double> number = TryStrToFloat(text);
                        if (text.contains('=')) {
                            const auto own = example.find({table, c});
                            table->setCell(row, c, own == example.end() ? Cell() : own->second);
                            if (!kept.contains(table->column(c).XSDPath))
                                kept << table->column(c).XSDPath;
                        } else if (!number)
                            table->setCell(row, c, QString::number(++large) + ".5");
                        else if (*number != std::floor(*number))
                            table->setCell(row, c, QString::number(int(*number)));
                        else if (*number > 99)
                            table->setCell(row, c, QString::number(1 + small++ % 99));
                        else {
                            const auto own = example.find({table, c});
                            table->setCell(row, c, own == example.end() ? Cell() : own->second);
                            if (!kept.contains(table->column(c).XSDPath))
                                kept << table->column(c).XSDPath;
                        }
                    }
    }
}

/// Where two markups part: the element of `a` at which `b` first differs, and what each has there.
std::string firstDifference(const QString& a, const QString& b) {
    const QStringList x = QString(a).replace("><", ">\n<").split('\n'),
                      y = QString(b).replace("><", ">\n<").split('\n');
    for (int line = 0; line < std::max(x.size(), y.size()); ++line)
        if (x.value(line) != y.value(line))
            return QString("at element %1: %2 | %3").arg(line).arg(x.value(line), y.value(line)).toStdString();
    return {};
}

// The older layout files an object's stocks in its row; the newer one has no place for them there (an object's cutting
// volumes go into the table of cuttings for objects), so its form keeps what a stored file holds but takes no typing.
TEST(ForestXmlImport, AnObjectTableTakesStocksOnlyWhereTheLayoutFilesThem) {
    ScriptedUi ui;
    const TempFolder work;
    for (const auto& [kind, filed] :
         {std::pair{"ForestDevelopmentProject", true}, std::pair{"ForestDevelopmentProject46", false}}) {
        const std::unique_ptr<Document> form = emptyForm(kind, work, ui);
        int stocks = 0;
        for (const TComplexControl* control : form->controls()) {
            const QString name = LastXPathPart(control->XSDPath);
            if (!control->XSDgr || !(name.contains("locationObject") || name.contains("CapitalObject")))
                continue;
            for (const TGridRecord& column : control->XSDgr->columns())
                if (column.XSDPath.endsWith("Volume")) {
                    ++stocks;
                    EXPECT_EQ(column.readOnly, !filed) << kind << " " << column.XSDPath.toStdString();
                }
        }
        EXPECT_GE(stocks, 4 * 4) << kind << ": the stocks of the object tables";
    }
}

TEST(ForestXmlImport, EveryCellComesBack) {
    const struct {
        const char* kind;
        const char* version; // of a project; a declaration keeps its example's
        QStringList kept;    // the columns whose values the schema refuses: they keep the example's
    } kinds[] = {{"ForestDevelopmentProject",
                  "4.4",
                  // The older project's schema knows three kinds of cutting.
                  {"/forestDevelopmentProject/woodHarvesting/volumeCuttingsWood/row/typeCutting",
                   "/forestDevelopmentProject/woodHarvesting/locationCuttings/row/typeCutting"}},
                 {"ForestDevelopmentProject46", "4.7", {}},
                 // The oldest formats: flat rows, places inside them, references for texts.
                 {"ForestDevelopmentProject", "4.2", {}},
                 {"ForestDevelopmentProject", "4.3", {}},
                 {"ForestDevelopmentProject",
                  "4.5",
                  {"/forestDevelopmentProject/woodHarvesting/volumeCuttingsWood/row/typeCutting",
                   "/forestDevelopmentProject/woodHarvesting/locationCuttings/row/typeCutting"}},
                 {"ForestDevelopmentProject46", "4.6", {}},
                 {"ForestDeclaration", nullptr, {}},
                 {"ForestDeclaration44", nullptr, {}}};
    for (const auto& [kind, version, refused] : kinds)
        // Each alternative of the choices (an organisation, a person, an entrepreneur) in its own round.
        for (int alternative = 0; alternative < 3; ++alternative) {
            const std::string where =
                std::string(kind) + " " + (version ? version : "") + " alternative " + std::to_string(alternative);
            Example example(kind);
            LoadForestrys(example.document());
            if (version) {
                example.document().setValue("/forestDevelopmentProject/version", version);
                EXPECT_GT(surroundNumberedTables(example), 10) << where;
            }
            ExampleCells own;
            CellFiller filler(example.document(), own);
            filler.tables(alternative, QString(kind) == "ForestDeclaration44");
            filler.fields();
            EXPECT_GT(filler.filled, version ? 800 : 150) << where;
            QStringList kept;
            const ExportResult first = settleBySchema(example.document(), example.ui, own, filler.fieldValues(), kept);
            // The agency's schema takes every value given but those of the columns named.
            ASSERT_EQ(first.errors.join('\n'), "") << where;
            // The sanitary measures pick from the list of cuttings: one that picks a name refused elsewhere goes
            // back with it.
            kept.removeAll("/forestDevelopmentProject/measures/sanitaryRecreationalMeasures/row/"
                           "sanritaryRecreationalMeasure");
            EXPECT_EQ(kept.join(", "), refused.join(", ")) << where;
            const QString file = example.folder.path("first.xml");
            copyFile(first.document, file);

            const ExportResult second = importedAndExported(kind, file, example.folder, where);
            ASSERT_TRUE(FileExists(second.document)) << where;
            ASSERT_EQ(second.errors.join('\n'), "") << where;
            if (QString(kind) == "ForestDevelopmentProject" && QString(version) == "4.4" && haveAgencyData())
                for (const QString& written : {file, second.document}) {
                    const ProcessResult valid = runTool(
                        "xmllint",
                        {"--noout", "--schema",
                         agencyPath("forestry/forestDevelopmentProject_4.4/forestDevelopmentProject.xsd"), written});
                    EXPECT_EQ(valid.exitCode, 0) << where << valid.errors.toStdString();
                }
            const XmlDocument a = canonical(file), b = canonical(second.document);
            for (const XmlDocument* file : {&a, &b})
                for (const XmlNode& guid : file->root().select("//*[local-name()='guid']"))
                    guid.remove();
            EXPECT_EQ(b.root().markup(), a.root().markup())
                << where << " " << firstDifference(a.root().markup(), b.root().markup());
        }
}

} // namespace
} // namespace kivo::test
