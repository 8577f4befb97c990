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

} // namespace
} // namespace kivo::test
