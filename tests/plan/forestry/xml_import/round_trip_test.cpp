#include "framework/core/files.h"
#include "framework/core/numbers.h"
#include "framework/core/text.h"
#include "plan/document/description/builder.h"
#include "plan/document/edit/nested_list.h"
#include "plan/document/forestry/lists.h"
#include "plan/document/lookup.h"
#include "plan/document/storage/data_file.h"
#include "plan/forestry/xml_import/grouped_rows.h"
#include "plan/forestry/xml_import/section_content.h"
#include "plan/forestry/xml_import/section_readers.h"
#include "plan/forestry/xml_import/xml_import.h"
#include "plan/xml/export.h"
#include "plan/xml/forestry/distribution.h"
#include "plan/xml/forestry/measures.h"
#include "tests/plan/forestry/xml_import/round_trip.h"
#include "tests/support/example.h"
#include "tests/support/test.h"

#include <QDir>
#include <QFileInfo>

#include <tuple>

// A project exported, read into an empty form of its kind and exported again gives the same XML, after xmllint's
// canonical form, in every section that the import reads; and a file that does not fit leaves the form as it was.

namespace kivo::test {
namespace {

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
    // volume; and an object's number and areas of the older layout's schemes.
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
          {"otherUsageObjects", "otherUsageObjects"},
          {"mainScheme", "schemeHarvestingWood"},
          {"objectScheme", "schemeObject"}},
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
        // The attached files are not beside the file: they are named; a declaration's form says that its own
        // coordinate system stays, as the file gives none; and then what the form has no place for.
        const bool declaration = QString(form.kind) == "ForestDeclaration";
        EXPECT_EQ(imported.messages.size(), declaration ? 4 : 3) << imported.messages.join('\n').toStdString();
        EXPECT_EQ(imported.messages.join('\n').contains(QString::fromUtf8("Поля «Система координат» файл не содержит")),
                  declaration);
        EXPECT_THAT(imported.messages.back().toStdString(), testing::StartsWith("Из файла не прочитано:"));
        EXPECT_THAT(imported.messages.join('\n'), testing::AllOf(HasText("06b4d52a8a4a.jpg"), HasText("test.png")));
        const ExportResult exported = exportDocument(*document, {}, ui);
        ASSERT_TRUE(FileExists(exported.document)) << form.kind;
        const XmlDocument out = XmlDocument::load(exported.document);
        // The older layout gives no cutting's area: none is filed as a 0 that nobody typed; the schema names it.
        const std::vector<XmlNode> cuttingAreas =
            out.root().select("//*[local-name()='cutting']/*[local-name()='area']");
        EXPECT_EQ(cuttingAreas.size(), QString(form.kind) == "ForestDeclaration" ? 3u : 0u) << form.kind;
        for (const XmlNode& area : cuttingAreas)
            EXPECT_EQ(area.text(), "") << form.kind << " " << area.path().toStdString();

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
                    // A scheme files its place under the header's forestry, and its picture, which is not beside
                    // the file, is named.
                    const bool schemes = from == QLatin1String("mainScheme") || from == QLatin1String("objectScheme");
                    const bool schemesOwn =
                        schemes && (name == "forestry" || name == "fileID" || name == "objectNumber" ||
                                    name == "overallArea" || name == "usageArea");
                    if (nowhere.contains(name) || objectsOwn || schemesOwn)
                        continue;
                    if (name == "treeVolume")
                        name = "volume"; // the cutting's, which the form writes in its cutting block
                    EXPECT_TRUE(holds(written[row], name, value))
                        << from << " row " << row + 1 << ": " << name.toStdString() << " " << value.toStdString();
                }
        }
    }
}

// The agency's package keeps each attached file under its id and extension in "files", its own name beside them in
// the declaration: the import finds them so, and the export files them as the package did, under their ids and names,
// and packs them where they lie; read back, they are found again.
TEST(ForestXmlImport, TheAgencysPackageBringsTheFilesThatItKeepsByTheirIds) {
    SKIP_WITHOUT_AGENCY_DATA();
    const TempFolder work;
    const QString file = work.path("ForestDeclaration.xml");
    copyFile(agencyPath("documents/ForestDeclaration.xml"), file);
    QStringList stored, given; // where the package keeps each file; its id, name and extension
    const XmlDocument declaration = XmlDocument::load(file);
    const auto described = [](const XmlNode& attached) {
        QStringList parts;
        for (const char* part : {"id", "name", "extension"})
            parts << forest::childByLocalName(attached, part).text();
        return parts.join(' ');
    };
    for (const XmlNode& attached : declaration.root().select("//*[local-name()='file']")) {
        const QString name = attached.select("*[local-name()='id']").front().text() + '.' +
                             attached.select("*[local-name()='extension']").front().text();
        work.write("files/" + name, ("picture " + name).toUtf8());
        stored << work.path("files/" + name);
        given << described(attached);
    }
    ASSERT_EQ(stored.size(), 2);
    // Into each form that takes a declaration's files: the declaration's of both formats, and a usage report's.
    for (const auto& [kind, root] :
         {std::pair{"ForestDeclaration", "/forestDeclaration"}, std::pair{"ForestDeclaration44", "/forestDeclaration"},
          std::pair{"ForestUsageReport", "/forestUsageReport"}}) {
        ScriptedUi ui;
        std::unique_ptr<Document> form = emptyForm(kind, work, ui);
        const forest::ImportResult imported = forest::ImportForestXML(*form, file);
        ASSERT_TRUE(imported.imported) << kind;
        EXPECT_THAT(imported.messages.join('\n').toStdString(), testing::Not(testing::HasSubstr("не найден")));
        EXPECT_THAT(imported.messages.join('\n'), testing::AllOf(HasText("06b4d52a8a4a.jpg"), HasText("test.png")));
        const Table& attachments = *form->ControlByXSDPath(QString(root) + "/attachments")->table();
        QStringList taken;
        for (int row = 0; row < attachments.rowCount(); ++row)
            taken << attachments.text(row, attachments.columnIndex(QString(root) + "/attachments/file/name"));
        EXPECT_EQ(taken, stored);
        // The export files both as the package gave them, and packs them where they lie.
        const ExportResult exported = exportDocument(*form, {}, ui);
        ASSERT_TRUE(FileExists(exported.document));
        QStringList filed;
        const XmlDocument written = XmlDocument::load(exported.document);
        for (const XmlNode& attached : written.root().select("//*[local-name()='attachments']/*[local-name()='file']"))
            filed << described(attached);
        EXPECT_EQ(filed, given);
        // Each scheme names its picture by the id of its attachment, as the package did.
        QStringList ids;
        for (const XmlNode& id : written.root().select("//*[local-name()='attachments']/*/*[local-name()='id']"))
            ids << id.text();
        const std::vector<XmlNode> schemes = written.root().select("//*[local-name()='fileID']");
        EXPECT_EQ(schemes.size(), QString(root) == "/forestDeclaration" ? 2u : 0u) << kind;
        for (const XmlNode& scheme : schemes)
            EXPECT_TRUE(ids.contains(scheme.text())) << kind << ": " << scheme.text().toStdString();
        // What the older layout lacks the schema names; nothing of the files.
        EXPECT_THAT(exported.errors.join('\n').toStdString(),
                    testing::AllOf(testing::Not(testing::HasSubstr("приложенный файл")),
                                   testing::Not(testing::HasSubstr("Вложения"))));
        ASSERT_TRUE(FileExists(exported.archive));
        const QString listed = runTool("unzip", {"-Z1", exported.archive}).output;
        for (const QString& path : stored)
            EXPECT_THAT(listed, HasText("files/" + ExtractFileName(path)));
        // Read back from where it was written, the export is the same again.
        const QString again = readBackWhole(kind, exported.document, work);
        EXPECT_EQ(canonicalWithoutGuid(again), canonicalWithoutGuid(exported.document));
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
        {"missing.xml", "Не найден файл"},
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

    // What pugixml would take, and libxml2 does not: each refused whole, at its line and column.
    const struct {
        const char* grounds;
        const char* fault;
    } damaged[] = {
        {"Договор & приказ", "Строка 2, столбец 29: знак «&» не начинает ссылку"},
        {"<b v='1<2'/>", "знак «<» в значении атрибута"},
        {"а ]]> б", "знаки «]]>»"},
        {"<!-- а -- б -->", "в комментарии стоит «--»"},
        {"<b v='1' v='2'/>", "атрибут повторён"},
        {"а\x01", "символ U+0001 недопустим"},
        {"v&#0;0", "ссылка на символ U+0000"},
        {"&nbsp;", "ссылка на неизвестную сущность"},
        {"&#xD800;", "ссылка на символ U+D800"},
    };
    for (const auto& [grounds, fault] : damaged) {
        files.write("damaged.xml", QByteArray("<forestDevelopmentProject>\n<preamble><grounds>") + grounds +
                                       "</grounds></preamble></forestDevelopmentProject>");
        const forest::ImportResult result = forest::ImportForestXML(example.document(), files.path("damaged.xml"));
        EXPECT_FALSE(result.imported) << grounds;
        EXPECT_THAT(result.messages.join('\n'),
                    testing::AllOf(HasText("не является правильным XML"), HasText(QString::fromUtf8(fault)),
                                   HasText("Форма не изменена"), testing::Not(HasText(everythingRead))))
            << grounds;
        EXPECT_EQ(WriteToXML(example.document()), before) << grounds;
    }

    // A large file is judged while the form is filled from it: refused at its end, it leaves the form as it was.
    const ExportResult exported = exportDocument(example.document(), {}, example.ui);
    ASSERT_EQ(exported.errors.join('\n'), "");
    QByteArray large = readFile(exported.document);
    large.insert(large.lastIndexOf("</"),
                 "<!--" + QByteArray(2 << 20, '-').replace("--", "- ") + "--><b v='1' v='2'/>");
    const QByteArray exportedForm = WriteToXML(example.document());
    const forest::ImportResult refused = forest::ImportForestXML(example.document(), files.write("large.xml", large));
    EXPECT_FALSE(refused.imported);
    EXPECT_THAT(refused.messages.join('\n'), testing::AllOf(HasText("атрибут повторён"), HasText("Форма не изменена"),
                                                            testing::Not(HasText(everythingRead))));
    EXPECT_EQ(WriteToXML(example.document()), exportedForm);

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
    // The row numbers are counted anew and a cutting's area that is no number is left; a scheme's place keeps its
    // cutting area.
    EXPECT_EQ(imported.messages.back(), QString::fromUtf8("Из файла не прочитано:\n«Заготовка древесины» — 3 значения\n"
                                                          "«Объекты лесной инфраструктуры» — 1 значение\n"
                                                          "«Схемы размещения объектов» — 1 значение"));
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
        "False|||1:5000|" + folder + "scheme.pdf\nTrue||||" + folder + "files/inner.pdf\nTrue|4|9||");
    EXPECT_EQ(cells(*declaration, root + "attachments", {"file/name"}), folder + "both.pdf\n\n\n");

    // A usage report takes the tables into its own sections; its measure keeps the row's own area, which the
    // cutting's does not replace, and the cutting's volume as the row's value.
    std::unique_ptr<Document> report = emptyForm("ForestUsageReport", work, ui);
    ASSERT_TRUE(forest::ImportForestXML(*report, file).imported);
    EXPECT_EQ(cells(*report, "/forestUsageReport/woodHarvesting", {"row/number", "row/areaSquare", "row/tree"}),
              "1||\n2|2.5|");
    EXPECT_EQ(
        cells(*report, "/forestUsageReport/measure", {"row/object", "row/area", "row/value", "row/commercialValue"}),
        QString::fromUtf8("9=Склад|3|6|6"));

    // Any other form that takes a declaration takes its header alone.
    std::unique_ptr<Document> fire = emptyForm("ForestFireSecurity", work, ui);
    const QString attachments = cells(*fire, "/forestFireSecurity/attachments", {"file/name"});
    ASSERT_TRUE(forest::ImportForestXML(*fire, file).imported);
    EXPECT_EQ(cells(*fire, "/forestFireSecurity/attachments", {"file/name"}), attachments);
}

// The agency's older layout gives a cutting's values straight in the row, its volume as "treeVolume" where the row
// has a volume of its own.
TEST(ForestXmlImport, AnOlderDeclarationsCuttingValuesStandInItsRows) {
    const TempFolder files;
    const QString file = files.write("declaration.xml", R"(<forestDeclaration>
  <harvestingObject><row><object id="9" name="Склад"/><area>3</area><formCutting>Выборочная рубка</formCutting>
    <volume>4</volume></row></harvestingObject>
  <otherUsageTypes><row><area>2</area><volume>5</volume><formCutting>Сплошная рубка</formCutting>
    <tree id="1" name="Дуб"/><treeVolume>7</treeVolume></row></otherUsageTypes>
</forestDeclaration>)");
    const TempFolder work;
    ScriptedUi ui;
    std::unique_ptr<Document> declaration = emptyForm("ForestDeclaration", work, ui);
    const forest::ImportResult imported = forest::ImportForestXML(*declaration, file);
    ASSERT_TRUE(imported.imported);
    // The file gives no coordinate system: the form's own stays, and the import says which.
    EXPECT_THAT(imported.messages.join('\n'),
                HasText(QString::fromUtf8("Поля «Система координат» файл не содержит: в форме стоит «WGS-84»")));
    EXPECT_EQ(cells(*declaration, "/forestDeclaration/harvestingObject",
                    {"row/area", "row/cutting/area", "row/cutting/formCutting", "row/cutting/volume"}),
              QString::fromUtf8("3||Выборочная рубка|4"));
    EXPECT_EQ(cells(*declaration, "/forestDeclaration/otherUsageTypes",
                    {"row/area", "row/volume", "row/cutting/formCutting", "row/cutting/tree", "row/cutting/volume"}),
              QString::fromUtf8("2|5|Сплошная рубка|1=Дуб|7"));

    // A usage report keeps the row's own volume of a resource: the cutting's is not one.
    std::unique_ptr<Document> report = emptyForm("ForestUsageReport", work, ui);
    ASSERT_TRUE(forest::ImportForestXML(*report, file).imported);
    EXPECT_EQ(cells(*report, "/forestUsageReport/notWoodHarvesting", {"row/area", "row/volume"}), "2|5");
    EXPECT_EQ(cells(*report, "/forestUsageReport/measure", {"row/area", "row/value", "row/commercialValue"}), "3|4|4");
}

// A file written in UTF-8 under a declaration of CP1251 is XML all the same, and comes in; the user is told why its
// letters are garbled, and the import does not claim to have read it as written.
TEST(ForestXmlImport, SaysWhenAFileIsWrittenInAnotherEncodingThanItDeclares) {
    const TempFolder files;
    const QString body = R"(<forestReproduction><reproduction><row><numberLine>2</numberLine><note>Посадка</note></row>
</reproduction></forestReproduction>)";
    const TempFolder work;
    ScriptedUi ui;
    std::unique_ptr<Document> report = emptyForm("ForestReproduction", work, ui);
    const forest::ImportResult misdeclared = forest::ImportForestXML(
        *report, files.write("utf8.xml", "<?xml version='1.0' encoding='windows-1251'?>\n" + body.toUtf8()));
    ASSERT_TRUE(misdeclared.imported) << misdeclared.messages.join('\n').toStdString();
    EXPECT_THAT(misdeclared.messages.join('\n'), HasText("объявлен в кодировке windows-1251, но его текст записан"));
    const forest::ImportResult declared = forest::ImportForestXML(
        *report, files.write("ansi.xml", "<?xml version='1.0' encoding='windows-1251'?>\n" + toAnsi(body)));
    ASSERT_TRUE(declared.imported);
    EXPECT_THAT(declared.messages.join('\n'), testing::Not(HasText("кодировке")));
    EXPECT_EQ(cells(*report, "/forestReproduction/reproduction", {"row/numberLine", "row/note"}),
              QString::fromUtf8("2|Посадка"));
}

// A report's own line whose rate was typed by name keeps its line breaks, its code and its unit; an empty note filed
// as "-" is empty again.
TEST(ForestXmlImport, AReportLineTypedByNameComesBackWithItsOwnCodeAndUnit) {
    const TempFolder files;
    const QString file = files.write("report.xml", R"(<forestReproduction xmlns:ns1="c"><reproduction>
  <row><numberLine>2</numberLine><reportRate name="Своя&#13;&#10;строка"/><codeLine>55</codeLine>
    <location><ns1:quarter>4</ns1:quarter></location><unitType name="штука"/><value>3</value><note>-</note></row>
</reproduction></forestReproduction>)");
    const TempFolder work;
    ScriptedUi ui;
    std::unique_ptr<Document> report = emptyForm("ForestReproduction", work, ui);
    const forest::ImportResult imported = forest::ImportForestXML(*report, file);
    ASSERT_TRUE(imported.imported) << imported.messages.join('\n').toStdString();
    EXPECT_EQ(imported.messages.back(), everythingRead);
    EXPECT_EQ(cells(*report, "/forestReproduction/reproduction",
                    {"row/numberLine", "row/reportRate", "row/codeLine", "row/unitType", "row/location/quarter",
                     "row/value", "row/note"}),
              QString::fromUtf8("2|Своя$строка|55|штука|4|3|"));
}

// A file that many rows name is sought once, and a missing one named once.
TEST(ForestXmlImport, AMissingFileThatManyRowsNameIsNamedOnce) {
    const TempFolder files;
    const QString file = files.write("declaration.xml", R"(<forestDeclaration><schemeObject>
  <row><scale>1:5000</scale><fileID>gone.pdf</fileID></row><row><scale>1:2000</scale><fileID>gone.pdf</fileID></row>
  <row><scale>1:1000</scale><fileID>here.pdf</fileID></row><row><scale>1:500</scale><fileID>here.pdf</fileID></row>
</schemeObject></forestDeclaration>)");
    files.write("here.pdf", "%PDF");
    const QString folder = ExtractFilePath(QFileInfo(file).absoluteFilePath());
    const TempFolder work;
    ScriptedUi ui;
    std::unique_ptr<Document> declaration = emptyForm("ForestDeclaration", work, ui);
    const forest::ImportResult imported = forest::ImportForestXML(*declaration, file);
    ASSERT_TRUE(imported.imported);
    EXPECT_EQ(imported.messages.filter("gone.pdf").size(), 1) << imported.messages.join('\n').toStdString();
    EXPECT_EQ(cells(*declaration, "/forestDeclaration/schemeObject", {"row/fileId"}),
              "\n\n" + folder + "here.pdf\n" + folder + "here.pdf");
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

// A picture whose name has no extension, as another program may file it: the name is filed as it was read and the
// extension that its file gave beside it, in an older project's document structure and a newer one's table content.
TEST(ForestXmlImport, APictureNamedWithoutAnExtensionKeepsTheOneItsFileGave) {
    for (const auto& [kind, version] :
         {std::pair{"ForestDevelopmentProject", "4.4"}, std::pair{"ForestDevelopmentProject46", "4.7"}}) {
        const std::string where = version;
        Example example(kind);
        LoadForestrys(example.document());
        example.document().setValue("/forestDevelopmentProject/version", version);
        surroundNumberedTables(example);
        const auto firstNumbered = [](Document& document) {
            for (TComplexControl* control : document.controls())
                if (control->XSDgr && control->IsNumberedTable && document.isPageVisible(control->PageNumber))
                    return control->XSDgr.get();
            return static_cast<TXSDGridRec*>(nullptr);
        };
        TXSDGridRec* grid = firstNumbered(example.document());
        ASSERT_TRUE(grid) << where;
        std::vector<TrecElem> before = grid->frecArrayBefore();
        // And one whose file was since changed for a name with an extension of its own, which is the one filed.
        before.push_back({.style = 1, .path = example.folder.path("files/scan"), .extension = "tif"});
        before.push_back({.style = 1, .path = example.folder.path("files/since.png"), .extension = "tif"});
        grid->setElementsBefore(before);
        const ExportResult first = exportDocument(example.document(), {}, example.ui);
        ASSERT_EQ(first.errors.join('\n'), "") << where << ": the schema takes it";
        const QString file = example.folder.path("first.xml");
        copyFile(first.document, file);
        const XmlDocument written = XmlDocument::load(file);
        for (const auto& [name, id, extension] :
             {std::tuple{"files/scan", "files/scan", "tif"}, std::tuple{"files/since.png", "files/since", "png"}}) {
            const std::vector<XmlNode> images =
                written.root().select(QString("//*[local-name()='image'][*[local-name()='name']='%1']").arg(name));
            ASSERT_EQ(images.size(), 1u) << where << " " << name;
            EXPECT_EQ(forest::childByLocalName(images.front(), "id").text(), id) << where;
            EXPECT_EQ(forest::childByLocalName(images.front(), "extension").text(), extension) << where;
        }

        const TempFolder work;
        ScriptedUi ui;
        std::unique_ptr<Document> form = emptyForm(kind, work, ui);
        const forest::ImportResult imported = forest::ImportForestXML(*form, file);
        ASSERT_TRUE(imported.imported) << where << imported.messages.join('\n').toStdString();
        TXSDGridRec* read = firstNumbered(*form);
        ASSERT_TRUE(read && read->frecArrayBefore().size() == before.size()) << where;
        const TrecElem& scan = read->frecArrayBefore()[before.size() - 2];
        EXPECT_EQ(scan.path, form->workFolder() + "files/scan") << where;
        EXPECT_EQ(scan.extension, "tif") << where;
        // A picture whose name has an extension keeps none beside it.
        EXPECT_EQ(read->frecArrayBefore().back().extension, "") << where;
        const ExportResult second = exportDocument(*form, {}, ui);
        ASSERT_EQ(second.errors.join('\n'), "") << where;
        EXPECT_EQ(canonicalWithoutGuid(second.document), canonicalWithoutGuid(file)) << where;
    }
}

// A newer project's tables without rows, texts and pictures around each: every table is written as its frame with
// them, which our schema and the agency's take, and the file read back gives the same file again.
TEST(ForestXmlImport, TextsAroundATableWithoutRowsAreWrittenWithItsFrameAndComeBack) {
    const TempFolder schemas;
    for (const QString version : {"4.6", "4.7"}) {
        const std::string where = version.toStdString();
        Example example("ForestDevelopmentProject46");
        LoadForestrys(example.document());
        example.document().setValue("/forestDevelopmentProject/version", version);
        surroundNumberedTables(example);
        for (TComplexControl* control : example.document().controls())
            if (control->XSDgr && control->IsNumberedTable && control->table())
                control->table()->setRowCount(0);
        const ExportResult first = exportDocument(example.document(), {}, example.ui);
        ASSERT_EQ(first.errors.join('\n'), "") << where;
        const QString file = example.folder.path("first.xml");
        copyFile(first.document, file);
        const QString ours = productPath(
            Format("XSDSchemes/Forest/xsd/forestDevelopmentProject/%s/forestDevelopmentProject.xsd", version));
        for (const QString& schema : {ours, agencyProjectSchema(schemas, version)}) {
            if (schema.isEmpty())
                continue;
            const ProcessResult lint = runTool("xmllint", {"--noout", "--nonet", "--schema", schema, file});
            EXPECT_EQ(lint.exitCode, 0) << where << " " << schema.toStdString() << lint.errors.toStdString();
        }
        // The grouped tables too, which write their groups' sums.
        const QString written = QString::fromUtf8(readFile(file));
        for (const char* table : {"distributionSpecialPurpose", "averageTaxationRates", "prevention",
                                  "sanitaryRecreationalMeasures", "areaForestCare", "volumeCuttingsWood",
                                  "locationCuttings", "characteristicFireClasses", "listQuartersTaxationUnit"})
            EXPECT_THAT(written, HasText(QString::fromUtf8("После таблицы ") + table)) << where;

        const TempFolder work;
        ScriptedUi ui;
        std::unique_ptr<Document> form = emptyForm("ForestDevelopmentProject46", work, ui);
        const forest::ImportResult imported = forest::ImportForestXML(*form, file);
        ASSERT_TRUE(imported.imported) << where << imported.messages.join('\n').toStdString();
        EXPECT_THAT(imported.messages.join('\n'), HasText(everythingRead)) << where;
        const ExportResult second = exportDocument(*form, {}, ui);
        ASSERT_EQ(second.errors.join('\n'), "") << where;
        EXPECT_EQ(canonicalWithoutGuid(second.document), canonicalWithoutGuid(file)) << where;
    }
}

// An older project gives a special purpose by its reference and its text: both come back, and a text that says
// something else than the reference's name, which the form has no place for, is named.
TEST(ForestXmlImport, AnOlderSpecialPurposeKeepsItsReferenceAndNamesADifferentText) {
    const TempFolder files;
    const QString file = files.write(
        "project.xml", QString::fromUtf8(R"(<forestDevelopmentProject><serviceInfo><version>4.1</version></serviceInfo>
          <general><measures><damageDeath>
            <row><name>Пожар</name><specialPurpose id="1" name="Защитные леса">Защитные леса</specialPurpose>
              <areaDamage>1</areaDamage><areaDeath>1</areaDeath></row>
            <row><name>Ветровал</name><specialPurpose id="2" name="Эксплуатационные леса">Иные</specialPurpose>
              <areaDamage>2</areaDamage><areaDeath>2</areaDeath></row>
          </damageDeath></measures></general></forestDevelopmentProject>)")
                           .toUtf8());
    const TempFolder work;
    ScriptedUi ui;
    std::unique_ptr<Document> form = emptyForm("ForestDevelopmentProject", work, ui);
    const forest::ImportResult imported = forest::ImportForestXML(*form, file);
    ASSERT_TRUE(imported.imported) << imported.messages.join('\n').toStdString();
    EXPECT_EQ(imported.notRead, QStringList{"general/measures/damageDeath/row/specialPurpose/text()"});
    EXPECT_THAT(imported.messages.last(), HasText(QString::fromUtf8("«Повреждение и гибель лесов» — 1 значение")));
    const QString written = QString::fromUtf8(readFile(exportDocument(*form, {}, ui).document));
    EXPECT_THAT(written, HasText(QString::fromUtf8("id=\"1\" name=\"Защитные леса\">Защитные леса<")));
    EXPECT_THAT(written, HasText(QString::fromUtf8("id=\"2\" name=\"Эксплуатационные леса\">Эксплуатационные леса<")));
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
    // A file without places names no subject either.
    EXPECT_EQ(ui.messages[1], QString::fromUtf8("Документ заполнен из файла project.xml. Проверьте его и сохраните.\n"
                                                "Полей «Наименование проекта», «Субъект Российской Федерации» файл не "
                                                "содержит: заполните их в форме.\n") +
                                  everythingRead);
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
        forest::readGrouping(context, control, file.root(), forest::distributionGroups);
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
              "1=Защитные леса|3=Пояса|5|25\n"
              "1=Защитные леса|0=Полосы|4|\n"
              "2=Эксплуатационные леса||11|55\n"
              "1=Защитные леса|0=x||\n"
              "защитные леса||1|")
        << "a category per record, without a code the valued forests' one, wherever the file puts the purpose; a "
           "purpose's name takes its code from the list";
    EXPECT_EQ(rows("4.4", "<d><row><specialPurpose>Защитные леса</specialPurpose><protectionCategory id='3' "
                          "name='Пояса'/><area>5</area><percent>25</percent></row></d>"),
              "1=Защитные леса|3=Пояса|5|25");
}

// A distribution that holds a special purpose outside the three, a category without a code and protective forests
// beyond their categories comes back whole, and is written as it was read; a purpose's text that the writer gives as
// its caption and a group named otherwise than its categories' code says are named.
TEST(ForestXmlImport, EverySpecialPurposeOfTheDistributionComesBackAndWhatCannotIsNamed) {
    const auto purpose = [](const char* name, const char* area, const char* percent, const QString& groups = {}) {
        return Format("<ns6:row><ns6:specialPurpose>%s</ns6:specialPurpose><ns6:resources><ns6:area>%s</ns6:area>"
                      "<ns6:percent>%s</ns6:percent></ns6:resources><ns6:groupInfo>%s</ns6:groupInfo></ns6:row>",
                      QString::fromUtf8(name), area, percent, groups);
    };
    const auto group = [](const char* name, const char* category, const char* area, const char* percent) {
        return Format("<ns6:row><ns6:group>%s</ns6:group><ns6:protectionCategoryInfo><ns6:row>%s<ns6:resources>"
                      "<ns6:area>%s</ns6:area><ns6:percent>%s</ns6:percent></ns6:resources></ns6:row>"
                      "</ns6:protectionCategoryInfo><ns6:resources><ns6:area>%s</ns6:area><ns6:percent>%s</ns6:percent>"
                      "</ns6:resources></ns6:row>",
                      QString::fromUtf8(name), QString::fromUtf8(category), area, percent, area, percent);
    };
    const QString whole =
        purpose("Защитные леса", "12", "60",
                group("леса, расположенные в водоохранных зонах",
                      "<ns6:protectionCategory id='2' name='Водоохранные'/>", "3", "15") +
                    group("ценные леса", "<ns6:protectionCategory name='Орехово-промысловые'/>", "2", "10")) +
        purpose("Эксплуатационные леса", "5", "25") + purpose("Леса особого назначения", "3", "15");
    const QString project =
        "<forestDevelopmentProject><serviceInfo><version>4.7</version></serviceInfo><general><info>"
        "<distributionSpecialPurpose xmlns:ns4='i' xmlns:ns6='i'><ns4:table><ns6:specialPurposeInfo>%1"
        "</ns6:specialPurposeInfo><ns6:resources><ns6:area>20</ns6:area><ns6:percent>100</ns6:percent>"
        "</ns6:resources></ns4:table></distributionSpecialPurpose></info></general></forestDevelopmentProject>";
    const TempFolder files;
    const auto distribution = [](const QString& file) {
        const std::vector<XmlNode> found = XmlDocument::load(file).root().select(
            "//*[local-name()='distributionSpecialPurpose']/*[local-name()='table']");
        return found.empty() ? QString() : found.front().markup();
    };
    const auto readBack = [](const QString& file, const TempFolder& work) {
        return readBackWhole("ForestDevelopmentProject46", file, work);
    };
    const TempFolder first, second;
    const QString exported = readBack(files.write("whole.xml", project.arg(whole).toUtf8()), first);
    const QString again = distribution(exported);
    // The protective forests' 7 ha beyond their categories are a record of their own and are summed in again.
    for (const char* part :
         {"<ns6:specialPurpose>Леса особого назначения</ns6:specialPurpose>",
          "<ns6:protectionCategory name=\"Орехово-промысловые\"/>", "<ns6:group>ценные леса</ns6:group>",
          "<ns6:area>12</ns6:area><ns6:percent>60</ns6:percent>",
          "<ns6:area>20</ns6:area><ns6:percent>100</ns6:percent>"})
        EXPECT_THAT(again, HasText(QString::fromUtf8(part)));
    EXPECT_EQ(distribution(readBack(exported, second)), again);

    // What the writer cannot give back as it stands.
    const QString odd = purpose(
        "Защитные", "4", "20", group("особые леса", "<ns6:protectionCategory id='2' name='Водоохранные'/>", "4", "20"));
    ScriptedUi ui;
    const TempFolder work;
    std::unique_ptr<Document> form = emptyForm("ForestDevelopmentProject46", work, ui);
    const forest::ImportResult imported =
        forest::ImportForestXML(*form, files.write("odd.xml", project.arg(odd).toUtf8()));
    ASSERT_TRUE(imported.imported) << imported.messages.join('\n').toStdString();
    EXPECT_THAT(imported.messages.join('\n'),
                HasText(QString::fromUtf8("«Распределение площади по целевому назначению и категориям» — 2 значения")));
    EXPECT_EQ(cells(*form, "/forestDevelopmentProject/distributionSpecialPurpose", {"row/specialPurpose", "row/area"}),
              QString::fromUtf8("Защитные|4"));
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
        "<bonitet name='II'/><completeness>0,8</completeness></resources></row></treeInfo><resources><area>5</area></resources></row></farmInfo>"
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
                                  "|Эксплуатационные леса|Хвойное|2=ЕЛЬ||II|0.8\n"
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
        forest::readGrouping(context, control, file.root(), forest::preventionGroups);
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
              "А|1|2\nА||\nБ||3")
        << "a record a location row; values only from its resources; the purpose of its own group, where the group "
           "names it after its rows too";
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

} // namespace
} // namespace kivo::test

namespace kivo::test {
namespace {

// A cutting volume of a special purpose outside the three is written under its own name and read back, as the schema
// takes any text; a text that the writer gives as one of the three captions is named.
TEST(ForestXmlImport, ACuttingVolumeOfAnyPurposeComesBackAndARewrittenOneIsNamed) {
    const QString path = "/forestDevelopmentProject/woodHarvesting/volumeCuttingsWood";
    const auto section = [](const QString& file) {
        const std::vector<XmlNode> found =
            XmlDocument::load(file).root().select("//*[local-name()='volumeCuttingsWood']/*[local-name()='table']");
        return found.empty() ? QString() : found.front().markup();
    };
    const auto filled = [&](Example& example, const QStringList& purposes) {
        TComplexControl& control = *example.document().ControlByXSDPath(path);
        Table& table = *control.table();
        table.setRowCount(int(purposes.size()));
        for (int row = 0; row < int(purposes.size()); ++row)
            for (const auto& [column, value] :
                 {std::pair{"row/specialPurpose", purposes[row]}, std::pair{"row/formCutting", QString("Сплошная")},
                  std::pair{"row/typeCutting", QString("1=Рубка спелых")}, std::pair{"row/farm", QString("Хвойное")},
                  std::pair{"row/area", QString::number(row + 1)}, std::pair{"row/rootVolume", QString("2")},
                  std::pair{"row/liquidVolume", QString("1")}})
                table.setCell(row, GridColumnIndexByPathPart(control, column), Cell(value));
        return exportDocument(example.document(), {}, example.ui).document;
    };
    const auto readBack = [&](const QString& file, const TempFolder& work, ScriptedUi& ui) {
        std::unique_ptr<Document> form = emptyForm("ForestDevelopmentProject46", work, ui);
        const forest::ImportResult imported = forest::ImportForestXML(*form, file);
        EXPECT_TRUE(imported.imported) << imported.messages.join('\n').toStdString();
        return std::pair{std::move(form), imported};
    };

    Example example("ForestDevelopmentProject46");
    const QString first =
        filled(example, {QString::fromUtf8("Леса особого назначения"), QString::fromUtf8("Эксплуатационные леса")});
    ASSERT_FALSE(first.isEmpty());
    EXPECT_THAT(section(first), HasText(QString::fromUtf8("Леса особого назначения</ns13:specialPurpose>")));
    const TempFolder work;
    ScriptedUi ui;
    auto [form, imported] = readBack(first, work, ui);
    EXPECT_THAT(imported.messages.join('\n'),
                testing::Not(HasText(QString::fromUtf8("«Установленный объём заготовки древесины»"))));
    EXPECT_EQ(cells(*form, path, {"row/specialPurpose", "row/area"}),
              QString::fromUtf8("Леса особого назначения|1\n2=Эксплуатационные леса|2"))
        << "a name the classifier knows takes its code";
    EXPECT_EQ(section(exportDocument(*form, {}, ui).document), section(first));

    // "защитные" is written as "Защитные леса", so the file's own text is named.
    Example other("ForestDevelopmentProject46");
    const QString rewritten = filled(other, {QString::fromUtf8("защитные")});
    XmlDocument document = XmlDocument::load(rewritten);
    for (const XmlNode& purpose : document.root().select("//*[local-name()='specialPurposeInfo']/*/*[local-name()="
                                                         "'specialPurpose']"))
        purpose.setText(QString::fromUtf8("защитные"));
    const TempFolder files, again;
    ScriptedUi otherUi;
    const QString file = files.write("rewritten.xml", document.root().markup().toUtf8());
    const auto [named, namedImport] = readBack(file, again, otherUi);
    EXPECT_THAT(namedImport.messages.join('\n'),
                HasText(QString::fromUtf8("«Установленный объём заготовки древесины» — 1 значение")));
}

} // namespace
} // namespace kivo::test
