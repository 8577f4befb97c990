#include "framework/core/files.h"
#include "framework/core/paths.h"
#include "plan/document/forestry/lists.h"
#include "plan/forestry/xml_import/xml_import.h"
#include "plan/xml/export.h"
#include "tests/plan/forestry/xml_import/round_trip.h"
#include "tests/support/example.h"

// The grouped measures (prevention, sanitary and recreational measures, forest care) and the reforestation plan are
// read back by the declarations that their writers run from: in every version a filed project, read in and exported
// again, holds them as it did.

namespace kivo::test {
namespace {

const char* const measures[] = {"prevention", "sanitaryRecreationalMeasures", "reforestationPlan", "areaForestCare"};

/// A measure of a file in xmllint's canonical form, without the table number of its content block (it counts the
/// tables before it); empty when the file has none.
QString measure(const XmlDocument& file, const char* name) {
    const std::vector<XmlNode> found =
        file.root().select(QString("/*/*[local-name()='general']/*[local-name()='measures']/*[local-name()='%1']")
                               .arg(QString::fromUtf8(name)));
    if (found.empty())
        return {};
    XmlDocument copy = XmlDocument::parse(found.front().markup().toUtf8());
    for (const XmlNode& number : copy.root().select("*[local-name()='content']/*/*[local-name()='number']"))
        number.remove();
    return copy.root().markup();
}

/// The rows of a measure that hold a record: those that hold no further rows.
int records(const QString& markup) {
    if (markup.isEmpty())
        return 0;
    return int(XmlDocument::parse(markup.toUtf8())
                   .root()
                   .select("//*[local-name()='row' and not(.//*[local-name()='row'])]")
                   .size());
}

/// The form that each version is filed from.
QString formOf(const QString& version) {
    return version >= "4.6" ? "ForestDevelopmentProject46" : "ForestDevelopmentProject";
}

/// The file read into an empty form of its version's kind and exported again.
QString readAndExported(const QString& version, const QString& file, const TempFolder& work) {
    ScriptedUi ui;
    std::unique_ptr<Document> form = emptyForm(formOf(version), work, ui);
    const forest::ImportResult imported = forest::ImportForestXML(*form, file);
    EXPECT_TRUE(imported.imported) << imported.messages.join('\n').toStdString();
    const ExportResult exported = exportDocument(*form, {}, ui);
    EXPECT_TRUE(FileExists(exported.document)) << exported.errors.join('\n').toStdString();
    return exported.document;
}

/// Each measure of `file` comes back as it stands in `written`, with as many records as `given` holds.
void expectSameMeasures(const QString& written, const QString& again, const QString& given, const std::string& where) {
    const XmlDocument a = canonical(written), b = canonical(again), source = canonical(given);
    for (const char* name : measures) {
        const QString before = measure(a, name);
        EXPECT_GT(records(before), 0) << where << " " << name;
        EXPECT_EQ(records(before), records(measure(source, name))) << where << " " << name;
        EXPECT_EQ(measure(b, name).toStdString(), before.toStdString()) << where << " " << name;
    }
}

TEST(ForestXmlImport, EveryVersionsMeasuresComeBackAsTheyWereFiled) {
    const TempFolder folder;
    for (const char* version : {"4.1", "4.2", "4.3", "4.4", "4.5", "4.6", "4.7"}) {
        // The shipped example, as the form files it.
        Example example(formOf(version));
        LoadForestrys(example.document());
        example.document().setValue("/forestDevelopmentProject/version", version);
        const ExportResult filed = exportDocument(example.document(), {}, example.ui);
        ASSERT_EQ(filed.errors.join('\n'), "") << version;
        const QString file = folder.path(QString("example-%1.xml").arg(version));
        copyFile(filed.document, file);
        const TempFolder work;
        expectSameMeasures(file, readAndExported(version, file, work), file, std::string("example ") + version);

        // Files that we did not write: the schema's samples in each of their layouts. Their sums are made anew and
        // their texts where the schema wants a number are not kept; what the form files of them comes back again.
        const QString schema = productPath(
            QString("XSDSchemes/Forest/xsd/forestDevelopmentProject/%1/forestDevelopmentProject.xsd").arg(version));
        for (int alternative = 0; alternative < 3; ++alternative) {
            const std::string where = std::string("sample ") + version + " alternative " + std::to_string(alternative);
            const ProcessResult made = runTool(
                "python3", {sourcePath("tools/schema-sample"), schema, "forestDevelopmentProject", "--alternative",
                            QString::number(alternative), "--set", QString("serviceInfo/version=") + version});
            ASSERT_EQ(made.exitCode, 0) << where << made.errors.toStdString();
            const QString sample = folder.write(QString("sample-%1-%2.xml").arg(version).arg(alternative), made.output);
            const TempFolder first, second;
            const QString once = readAndExported(version, sample, first);
            expectSameMeasures(once, readAndExported(version, once, second), sample, where);
        }
    }
}

// The writers list no records of a farm whose trees are all empty, nor of a special purpose whose measures are: such
// a group comes back as one record of its key and its sums, and is filed as it was.
TEST(ForestXmlImport, AGroupThatListsNoRecordsKeepsItsKeyAndItsSums) {
    Example example("ForestDevelopmentProject46");
    Document& document = example.document();
    LoadForestrys(document);
    const QString root = "/forestDevelopmentProject/measures/";
    Table& care = *document.ControlByXSDPath(root + "areaForestCare")->table();
    Table& sanitary = *document.ControlByXSDPath(root + "sanitaryRecreationalMeasures")->table();
    const auto add = [](Table& table, const QString& base,
                        const std::vector<std::pair<const char*, const char*>>& cells) {
        const int row = table.appendRow();
        for (const auto& [column, text] : cells) {
            const int index = table.columnIndex(base + "/row/" + column);
            ASSERT_GE(index, 0) << column;
            table.setCell(row, index, Cell(QString::fromUtf8(text)));
        }
    };
    add(care, root + "areaForestCare", {{"farm", "Смешанное"}, {"area", "2.5"}, {"annualArea", "0.25"}});
    add(care, root + "areaForestCare", {{"farm", "Смешанное"}, {"area", "1"}});
    add(sanitary, root + "sanitaryRecreationalMeasures",
        {{"specialPurpose", "Защитные леса"}, {"area", "3"}, {"volume", "12"}, {"year", "2027"}});
    // An unticked prevention, while empty tables are asked for, is its one group of zeros, which holds no record.
    const TComplexControl& prevention = *document.ControlByXSDPath(root + "prevention");
    document.GroupByIndex(prevention.GroupNumber)->setChecked(false);
    document.settings.checkEmpty = true;
    const ExportResult filed = exportDocument(document, {}, example.ui);
    ASSERT_EQ(filed.errors.join('\n'), "");
    const QString file = example.folder.path("filed.xml");
    copyFile(filed.document, file);
    const XmlDocument written = canonical(file);
    const QString careTable = measure(written, "areaForestCare");
    ASSERT_THAT(careTable, HasText(QString::fromUtf8("<ns12:farm>Смешанное</ns12:farm><ns12:treeInfo/>")));
    ASSERT_THAT(careTable, HasText("<ns12:area>3.5</ns12:area><ns12:annualArea>0.25</ns12:annualArea>"));
    ASSERT_THAT(measure(written, "prevention"),
                HasText(QString::fromUtf8("<ns9:specialPurpose>Эксплуатационные леса</ns9:specialPurpose>"
                                          "<ns9:locationInfo/>")));
    ASSERT_THAT(measure(written, "sanitaryRecreationalMeasures"),
                HasText(QString::fromUtf8("<ns10:specialPurpose>Защитные леса</ns10:specialPurpose>"
                                          "<ns10:sanritaryRecreationalMeasureInfo/>")));

    const TempFolder work;
    ScriptedUi ui;
    std::unique_ptr<Document> form = emptyForm("ForestDevelopmentProject46", work, ui);
    ASSERT_TRUE(forest::ImportForestXML(*form, file).imported);
    EXPECT_EQ(form->ControlByXSDPath(root + "prevention")->table()->rowCount(), 0);
    const Table& read = *form->ControlByXSDPath(root + "areaForestCare")->table();
    ASSERT_EQ(read.rowCount(), 3);
    const QString base = root + "areaForestCare/row/";
    EXPECT_EQ(read.text(2, read.columnIndex(base + "farm")) + '|' + read.text(2, read.columnIndex(base + "tree")) +
                  '|' + read.text(2, read.columnIndex(base + "area")) + '|' +
                  read.text(2, read.columnIndex(base + "annualArea")),
              QString::fromUtf8("Смешанное||3.5|0.25"));
    const XmlDocument again = canonical(exportDocument(*form, {}, ui).document);
    for (const char* name : {"sanitaryRecreationalMeasures", "reforestationPlan", "areaForestCare"})
        EXPECT_EQ(measure(again, name).toStdString(), measure(written, name).toStdString()) << name;
}

// An unticked reforestation plan, while empty tables are asked for, is its frame of zeros, and holds no record when it
// is read back.
TEST(ForestXmlImport, AnUntickedReforestationPlanIsItsFrameOfZerosAndComesBackEmpty) {
    Example example("ForestDevelopmentProject46");
    Document& document = example.document();
    LoadForestrys(document);
    const QString plan = "/forestDevelopmentProject/measures/reforestationPlan/forLandCategory";
    document.GroupByIndex(document.ControlByXSDPath(plan)->GroupNumber)->setChecked(false);
    document.settings.checkEmpty = true;
    const ExportResult filed = exportDocument(document, {}, example.ui);
    ASSERT_EQ(filed.errors.join('\n'), "");
    QString zeros;
    for (const char* method : {"synthetic", "sowing", "landing", "combined", "natural", "total"})
        zeros += QString("<ns11:%1>0</ns11:%1>").arg(method);
    EXPECT_THAT(measure(canonical(filed.document), "reforestationPlan"),
                HasText("<ns11:landCategoryInfo/><ns11:volumes>" + zeros +
                        "</ns11:volumes><ns11:averageAnnualVolumes>" + zeros +
                        "</ns11:averageAnnualVolumes></ns5:table>"));

    const TempFolder work;
    ScriptedUi ui;
    std::unique_ptr<Document> form = emptyForm("ForestDevelopmentProject46", work, ui);
    ASSERT_TRUE(forest::ImportForestXML(*form, filed.document).imported);
    EXPECT_EQ(form->ControlByXSDPath(plan)->table()->rowCount(), 0);
}

} // namespace
} // namespace kivo::test
