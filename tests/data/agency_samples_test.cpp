// Files that we did not write: from the forestry agency's schema of each kind's format, our schema-sample tool makes
// documents with every optional element and attribute and each alternative of its choices in turn. Our schema takes
// each of them as the agency's does, so that the check asks nothing of a user that the agency would not. Our schemas
// of the registry's formats take only what the forms write, so there the samples go one way: what ours takes, with
// every optional element in the registry's order, the registry's schema takes too. The document that goes with a
// map-plan to the registry is judged both ways, as the forestry formats are.

#include "framework/core/files.h"
#include "framework/core/paths.h"
#include "plan/document/lookup.h"
#include "tests/data/filing.h"

namespace kivo::test {
namespace {

/// What xmllint holds against the file by the schema; empty when it takes it.
QString refusal(const QString& schema, const QString& file) {
    const ProcessResult verdict = runTool("xmllint", {"--noout", "--nonet", "--schema", schema, file});
    return verdict.exitCode == 0 ? QString() : QString::fromUtf8(verdict.errors).left(3000);
}

/// Gives the second document at `root` an agent who shows a document of the code.
void fillAgent(Filing& filing, const QString& root, const QString& code) {
    const QHash<QString, QString> agent = {{"CodeDocument", ""},    {"FamilyName", "Иванов"}, {"FirstName", "Иван"},
                                           {"Number", "123456"},    {"Date", "01.02.2020"},   {"IssueOrgan", "Отделом"},
                                           {"Appointment", "Юрист"}};
    Table& table = *filing.document().tableByXSDPath(root + "/Declarant/Agent");
    Row row(table.columnCount());
    for (int column = 0; column < table.columnCount(); ++column) {
        const QString leaf = table.column(column).XSDPath.section('/', -1);
        if (agent.contains(leaf))
            row[column] = leaf == "CodeDocument" ? code + "=Документ" : agent[leaf];
    }
    table.setRows({row});
}

} // namespace

TEST_P(EveryKind, OurSchemaTakesTheAgencysSamplesAsTheAgencysDoes) {
    if (!haveAgencyData())
        GTEST_SKIP() << "the agency's schemas are not at hand";
    Filing example(schema());
    if (!example.writesXml())
        GTEST_SKIP() << "the kind is only printed";
    const TStorage& description = example.document().description();
    const DocumentSchemas chosen = chosenSchemas(example.document());
    // A map-plan goes with a second document, whose schema the registry publishes too.
    const std::vector<std::tuple<QString, QString, bool>> documents = {
        {chosen.primary, description.Xde.attr("PrimaryXSDNodeName").remove('/'), false},
        {chosen.second,
         FindNodeWithAttribute(description.Xde, "SecondXSDNodeName").attr("SecondXSDNodeName").remove('/'), true}};
    int judged = 0;
    for (const auto& [file, root, second] : documents) {
        if (file.isEmpty())
            continue;
        const QString ours = normalPath(joinPath(description.fSchemaPath, file));
        const TempFolder folder;
        const QString official = agencySchema(ours, folder);
        if (!FileExists(official))
            continue;
        ++judged;
        const bool registry = !ours.contains("/XSDSchemes/Forest/");
        // Each way: the schema that a sample is made from, and the other that is to take it too; the registry's own
        // samples of a first document are only for its own schema, which shows that the tool writes what a schema of
        // the registry takes.
        std::vector<std::pair<QString, QString>> ways;
        ways.emplace_back(official, registry && !second ? QString() : ours);
        // And the other way: what ours takes, theirs takes too; but for the project, whose common types serve all
        // its formats and so hold a person's address and contacts, which the agency's 4.4 lacks.
        if (!ours.contains("/forestDevelopmentProject/"))
            ways.emplace_back(ours, official);
        // The registry's formats nest their choices deeper: six layouts reach each kind of object.
        const int layouts = registry ? 6 : 3;
        for (const auto& [from, other] : ways)
            for (int alternative = 0; alternative < layouts; ++alternative) {
                SCOPED_TRACE(from.toStdString() + " " + std::to_string(alternative));
                const ProcessResult made = runTool("python3", {sourcePath("tools/schema-sample"), from, root,
                                                               "--alternative", QString::number(alternative)});
                ASSERT_EQ(made.exitCode, 0) << made.errors.toStdString();
                const QString sample = folder.write(QString("sample-%1.xml").arg(alternative), made.output);
                ASSERT_EQ(refusal(from, sample), "") << "a schema refuses its own sample";
                if (!other.isEmpty()) {
                    EXPECT_EQ(refusal(other, sample), "") << "one schema refuses what the other takes";
                }
            }
    }
    if (judged == 0)
        GTEST_SKIP() << "the agency publishes no schema of this format";
}

// The registry takes for the declarant's agent only a document that proves who a person is: the check names another
// by its column, as our schema of the second document refuses it like the registry's.
TEST(SecondDocument, AgentShowsADocumentOfIdentity) {
    for (const QString root : {"/ZoneToGKN", "/BoundToGKN"})
        for (const auto& [code, taken] : {std::pair{"008001001000", true}, std::pair{"558101060000", false}}) {
            SCOPED_TRACE((root + " " + code).toStdString());
            Filing filing(root == "/ZoneToGKN" ? "MapPlanZone" : "MapPlanBoundary");
            fillAgent(filing, root, code);
            const bool named = filing.check().join('\n').contains(
                "Представитель: Строка 1 колонка Вид документа: Значение «" + QString(code) + "» не входит в список");
            EXPECT_EQ(named, !taken);
            const ExportResult result = filing.write();
            ASSERT_FALSE(result.secondDocument.isEmpty());
            EXPECT_EQ(filing.complaints(result).isEmpty(), taken) << filing.complaints(result).toStdString();
        }
}

// A second document that its schema refuses is named by the one value it refuses: the cells that the writers fill
// themselves, in either document, are not asked of the user.
TEST_P(EveryKind, RefusedSecondDocumentNamesTheRefusedValueAlone) {
    Filing filing(schema());
    const QString root = '/' + FindNodeWithAttribute(filing.document().description().Xde, "SecondXSDNodeName")
                                   .attr("SecondXSDNodeName")
                                   .remove('/');
    if (chosenSchemas(filing.document()).second.isEmpty())
        GTEST_SKIP() << "the kind writes no second document";
    ASSERT_NE(filing.document().tableByXSDPath(root + "/Declarant/Agent"), nullptr);
    fillAgent(filing, root, "558101060000");
    const QStringList found = filing.check();
    EXPECT_EQ(found.size(), 1) << found.join('\n').toStdString();
    EXPECT_TRUE(!found.isEmpty() && found.front().contains("Представитель: Строка 1 колонка Вид документа: Значение "
                                                           "«558101060000» не входит в список"))
        << found.join('\n').toStdString();
}

} // namespace kivo::test
