#include "framework/core/files.h"
#include "plan/document/check/check.h"
#include "plan/document/document.h"
#include "plan/document/forestry/lists.h"
#include "plan/document/storage/data_file.h"
#include "plan/forestry/autofill/automatic.h"
#include "plan/forestry/autofill/units.h"
#include "plan/xml/export.h"
#include "tests/support/example.h"

using namespace kivo;
using namespace kivo::forest;
using namespace kivo::test;

namespace {

/// The text of a part of a DOCX file at the path, as unzip and xmllint read it.
QString docxText(const QString& docx, const QString& path) {
    TempFolder folder;
    const QString part = folder.write("document.xml", runTool("unzip", {"-p", docx, "word/document.xml"}).output);
    return QString::fromUtf8(runTool("xmllint", {"--xpath", "string(" + path + ")", part}).output).trimmed();
}

/// What xmllint finds at the path in the file, as text.
QString xpath(const QString& file, const QString& path) {
    const ProcessResult result = runTool("xmllint", {"--xpath", path, file});
    return QString::fromUtf8(result.output).trimmed();
}

TEST(AutoFillExport, TheFilledProjectIsWrittenAndItsAreasAddUp) {
    for (const char* kind : {"ForestDevelopmentProject", "ForestDevelopmentProject46"}) {
        SCOPED_TRACE(kind);
        Example example(kind);
        example.ui.answers = {Button::YesToAll};
        // Every unit lies in a cutting area, which the tables filled from the units carry into their locations.
        Table& all = *example.document().ControlByXSDPath("/forestDevelopmentProject/allTaxationUnits")->table();
        const int cuttingArea = all.columnIndex("/forestDevelopmentProject/allTaxationUnits/row/cuttingArea");
        ASSERT_GE(cuttingArea, 0);
        for (int row = 0; row < all.rowCount(); ++row)
            all.setCell(row, cuttingArea, "7");
        AutomaticDistribution(example.document(), {}, example.ui);
        LoadForestrys(example.document());
        // The tables are drafts that the user completes: the check names what is left, but no text the run wrote.
        EXPECT_THAT(TestControls(example.document()).lines().join('\n').toStdString(),
                    ::testing::Not(::testing::HasSubstr("Местоположение")));
        const QString data = example.folder.path("Данные.xml");
        writeFile(data, WriteToXML(example.document()));
        const ExportResult result = exportDocument(example.document(), {}, example.ui);
        ASSERT_TRUE(FileExists(result.document)) << result.errors.join('\n');

        // The areas of "Все выдела", summed from the data file, and those of the filled tables in the XML.
        const QString units = "//*[@XSDPath='/forestDevelopmentProject/allTaxationUnits']/Record/"
                              "Item[@XSDPath='/forestDevelopmentProject/allTaxationUnits/row/area']/@Text";
        double expected = 0;
        for (const QString& value : xpath(data, units).split(QRegularExpression("\\s+"), Qt::SkipEmptyParts))
            expected += value.section('"', 1, 1).toDouble();
        EXPECT_GT(expected, 0);
        // The newer formats group the rows and add totals; the rows of special purposes and of locations count.
        const bool grouped = QString(kind).endsWith("46");
        const QString special = xpath(
            result.document,
            grouped ? "sum(//*[local-name()='distributionSpecialPurpose']//*[local-name()='specialPurposeInfo']/*/"
                      "*[local-name()='resources']/*[local-name()='area'])"
                    : "sum(//*[local-name()='distributionSpecialPurpose']//*[local-name()='area'])");
        EXPECT_NEAR(special.toDouble(), expected, 1e-6) << special;
        EXPECT_GT(
            xpath(result.document, "count(//*[local-name()='location']/*[local-name()='cuttingArea'][.='7'])").toInt(),
            0);
        // The equipment of linear objects and the regulations, as the two documents hold them.
        const QString templates = example.document().description().fSchemaPath + "Шаблоны/";
        const QString firstName = docxText(templates + "Пожарная техника и оборудование.docx",
                                           "//*[local-name()='bookmarkStart'][@*[local-name()='name']='Вид2']/"
                                           "ancestor::*[local-name()='tbl'][1]/*[local-name()='tr'][3]/"
                                           "*[local-name()='tc'][1]");
        EXPECT_EQ(firstName, "Ранцевый лесной огнетушитель");
        EXPECT_EQ(xpath(result.document, "string(//*[local-name()='fireEquipment']//*[local-name()='row'][1]/"
                                         "*[local-name()='name'])"),
                  firstName);
        const QString laws = docxText(templates + "Перечень законодательных актов.docx",
                                      "//*[local-name()='p'][*[local-name()='bookmarkStart']"
                                      "[@*[local-name()='name']='ГеологияНачало']]");
        EXPECT_THAT(laws, HasText("$$"));
        EXPECT_EQ(xpath(result.document, "string(//*[local-name()='regulations'])").simplified(),
                  QString(laws).replace("$$", " ").simplified());
        const QString fire =
            xpath(result.document, QString("sum(//*[local-name()='characteristicFireClasses']//") +
                                       (grouped ? "*[local-name()='locationInfo']/*/*[local-name()='amount']/" : "") +
                                       "*[starts-with(local-name(),'areaFireClasses_')])");
        EXPECT_NEAR(fire.toDouble(), expected, 1e-6) << fire;
    }
}

} // namespace

TEST(AutoFillExport, TheCheckNamesEveryValueThatTheMessageLeavesToItAndNothingMoreIsPromised) {
    for (const char* kind : {"ForestDevelopmentProject46", "ForestDevelopmentProject"}) {
        SCOPED_TRACE(kind);
        Example example(kind);
        example.ui.answers = {Button::YesToAll};
        AutomaticDistribution(example.document(), {}, example.ui);
        const QString told = example.ui.messages.last();
        const QStringList findings = TestControls(example.document()).lines();
        EXPECT_THAT(told.toStdString(), ::testing::Not(::testing::HasSubstr("покажет всё")));
        const QString left = told.section("Осталось заполнить вручную", 1).section("\n\n", 0, 0);
        const QStringList items = left.split("\n- ").mid(1);
        ASSERT_FALSE(items.isEmpty()) << told.toStdString();
        static const QRegularExpression quoted("«([^»]+)»");
        for (const QString& item : items) {
            // «Table»: value and value каждой строки — each value a column that some finding of the table names.
            QStringList captions;
            for (auto matches = quoted.globalMatch(item.section("»: ", 0, 0) + "»"); matches.hasNext();)
                captions << matches.next().captured(1);
            const QString values = item.section("»: ", 1).section(" каждой строки", 0, 0).section(", если", 0, 0);
            for (QString value : values.split(" и ")) {
                value = value.trimmed().remove('.');
                value[0] = value[0].toUpper();
                const bool named = std::ranges::any_of(findings, [&](const QString& finding) {
                    return finding.contains("колонка " + value + ":") &&
                           std::ranges::all_of(captions, [&](const QString& c) { return finding.contains(c); });
                });
                EXPECT_TRUE(named) << (captions.join(" → ") + ": " + value).toStdString() << "\n"
                                   << findings.join('\n').toStdString();
            }
        }
    }
}
