#include "framework/core/files.h"
#include "framework/core/text.h"
#include "plan/document/check/check.h"
#include "plan/document/forestry/lists.h"
#include "plan/xml/export.h"
#include "tests/support/example.h"

// The two project examples in each of their versions: checked as the editor checks them, written, judged by xmllint
// against our schema of that version and the forestry agency's (4.4 whole, 4.6 main file with our modules), and their
// grouped figures recomputed from their leaf rows by an outside script.

namespace kivo::test {
namespace {

TEST(ForestProjectExamples, EachVersionIsCheckedWrittenAndAcceptedAndItsSumsAgree) {
    const TempFolder schemas;
    for (const char* kind : {"ForestDevelopmentProject", "ForestDevelopmentProject46"}) {
        Example example(kind);
        LoadForestrys(example.document());
        const TComplexControl* versions = example.document().ControlByXSDPath("/forestDevelopmentProject/version");
        ASSERT_TRUE(versions) << kind;
        for (const QString& version : versions->items) {
            example.document().setValue("/forestDevelopmentProject/version", version);
            const QString where = QString(kind) + " " + version;
            // The oldest formats have no place for a fire prevention's special purpose, which the later ones
            // require: the check names what they would drop, and nothing else.
            QStringList faults;
            int dropped = 0;
            for (const CheckFinding& finding : TestControls(example.document()).findings)
                if (version < "4.3" && finding.control->XSDPath.endsWith("/designedFirePrevention") &&
                    finding.text.contains(QString("версия формата %1 этого значения не записывает").arg(version)))
                    ++dropped;
                else
                    faults << finding.control->XSDPath + ": " + finding.text;
            EXPECT_EQ(faults.join('\n'), "") << where.toStdString();
            EXPECT_EQ(dropped > 0, QString(kind) == "ForestDevelopmentProject" && version < "4.3")
                << where.toStdString();
            const ExportResult result = exportDocument(example.document(), {}, example.ui);
            EXPECT_EQ(result.errors.join('\n'), "") << where.toStdString();
            ASSERT_TRUE(FileExists(result.document)) << where.toStdString();
            const QString ours = productPath(
                Format("XSDSchemes/Forest/xsd/forestDevelopmentProject/%s/forestDevelopmentProject.xsd", version));
            for (const QString& schema : {ours, agencyProjectSchema(schemas, version)}) {
                if (schema.isEmpty())
                    continue;
                const ProcessResult lint =
                    runTool("xmllint", {"--noout", "--nonet", "--schema", schema, result.document});
                EXPECT_EQ(lint.exitCode, 0) << where.toStdString() << " " << schema.toStdString() << ":\n"
                                            << lint.errors.toStdString();
            }
            const ProcessResult sums =
                runTool("python3", {sourcePath("tests/plan/xml/forest_sums.py"), result.document});
            EXPECT_EQ(sums.exitCode, 0) << where.toStdString() << ":\n" << sums.output.toStdString();
        }
    }
}

TEST(ForestPlotDesignExample, EachVersionIsCheckedWrittenAndAcceptedAndItsFiguresAndBoundariesAgree) {
    Example example("ForestPlotDesignDocumentation");
    LoadForestrys(example.document());
    const QString root = "/forestPlotDesignDocumentation";
    const TComplexControl* versions = example.document().ControlByXSDPath(root + "/version");
    ASSERT_TRUE(versions);
    EXPECT_EQ(versions->items, QStringList({"4.3", "4.4"}));
    for (const QString& version : versions->items) {
        example.document().setValue(root + "/version", version);
        EXPECT_EQ(TestControls(example.document()).lines().join('\n'), "") << version.toStdString();
        const ExportResult result = exportDocument(example.document(), {}, example.ui);
        EXPECT_EQ(result.errors.join('\n'), "") << version.toStdString();
        ASSERT_TRUE(FileExists(result.document)) << version.toStdString();
        const QString xml = QString::fromUtf8(readFile(result.document));
        EXPECT_THAT(xml, HasText("xmlns=\"http://rosleshoz.gov.ru/xmlns/forestPlotDesignDocumentation/" + version));
        // Below 4.4 the use is one location and a list of usage types; from 4.4 each row lists its locations.
        EXPECT_EQ(xml.contains("<ns8:usageTypeInfo>"), version < "4.4") << version.toStdString();
        const QString schema = productPath(Format(
            "XSDSchemes/Forest/xsd/forestPlotDesignDocumentation/%s/forestPlotDesignDocumentation.xsd", version));
        const ProcessResult lint = runTool("xmllint", {"--noout", "--nonet", "--schema", schema, result.document});
        EXPECT_EQ(lint.exitCode, 0) << version.toStdString() << ":\n" << lint.errors.toStdString();
        for (const char* check : {"sums", "boundaries"}) {
            const ProcessResult checked =
                runTool("python3", {sourcePath("tests/plan/xml/plot_design_checks.py"), check, result.document});
            EXPECT_EQ(checked.exitCode, 0) << version.toStdString() << " " << check << ":\n"
                                           << checked.output.toStdString();
        }
    }
}

// A plot's taxation unit whose subforestry neither the plot's header nor the lists give a forestry (one without a code
// while the header's forestry is empty, one with a code that the lists lack) files no forestry of empty names: the
// check names each cell by its table's caption, and the schema misses the forestry that the place lacks.
TEST(ForestPlotDesignExample, AUnitWithoutAForestryFilesNoneAndTheCheckNamesIt) {
    Example example("ForestPlotDesignDocumentation");
    LoadForestrys(example.document());
    const QString root = "/forestPlotDesignDocumentation", units = root + "/descriptionLocation/taxationUnits";
    example.document().setValue(root + "/descriptionLocation/location/forestry", "");
    Table& table = *example.document().ControlByXSDPath(units)->table();
    const int subforestry = table.columnIndex(units + "/row/subforestry");
    ASSERT_GE(subforestry, 0);
    ASSERT_GT(table.rowCount(), 0);
    std::vector<Row> rows(2, table.rows().front());
    rows[0][subforestry] = Cell(QString::fromUtf8("Без кода"));
    rows[1][subforestry] = Cell(QString::fromUtf8("99=Дальнее"));
    table.setRows(rows);

    QStringList named;
    for (const CheckFinding& finding : TestControls(example.document()).findings)
        for (const QString& line : finding.text.split('\n'))
            if (line.contains(QString::fromUtf8("лесничество места не будет записано")))
                named << line.section(':', 0, 0);
    const QString cell = QString::fromUtf8("Таблица \"%1\", строка %2, колонка \"%3\"");
    const QString caption = example.document().ControlByXSDPath(units)->Caption;
    EXPECT_EQ(named, (QStringList{cell.arg(caption).arg(1).arg(table.column(subforestry).Caption),
                                  cell.arg(caption).arg(2).arg(table.column(subforestry).Caption)}));

    const ExportResult result = exportDocument(example.document(), {}, example.ui);
    ASSERT_TRUE(FileExists(result.document)) << result.errors.join('\n').toStdString();
    const XmlDocument written = XmlDocument::load(result.document);
    EXPECT_EQ(written.root().select("//*[local-name()='taxationUnits']//*[local-name()='location']").size(), 2u);
    EXPECT_EQ(written.root().select("//*[local-name()='taxationUnits']//*[local-name()='forestry']").size(), 0u);
    const QString schema =
        productPath(Format("XSDSchemes/Forest/xsd/forestPlotDesignDocumentation/%s/forestPlotDesignDocumentation.xsd",
                           example.document().ControlByXSDPath(root + "/version")->text()));
    const ProcessResult lint = runTool("xmllint", {"--noout", "--nonet", "--schema", schema, result.document});
    EXPECT_THAT(QString::fromUtf8(lint.errors), HasText("forestry")) << lint.errors.toStdString();

    // The export tells the missing forestry on the subforestry that files it, not on another cell that the row
    // leaves blank.
    QStringList told;
    static const QRegularExpression rowCell(QString::fromUtf8("Строка (\\d+) колонка ([^:]+):"));
    for (const QString& error : result.errors)
        for (const QString& line : error.split('\n'))
            if (const QRegularExpressionMatch match = rowCell.match(line); line.contains(caption) && match.hasMatch())
                told << match.captured(1) + ' ' + match.captured(2);
    const QString column = table.column(subforestry).Caption;
    EXPECT_EQ(told, (QStringList{"1 " + column, "2 " + column})) << result.errors.join('\n').toStdString();
}

} // namespace
} // namespace kivo::test
