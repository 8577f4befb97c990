#include "plan/document/description/forestry/kinds.h"
#include "plan/document/description/forestry/profile.h"
#include "plan/document/forestry/lists.h"
#include "plan/forestry/xml_import/xml_import.h"
#include "plan/xml/forestry/report_lines.h"
#include "plan/xml/forestry/schemes_attachments.h"
#include "tests/plan/xml/forestry/forest_form.h"

// A report of rates that no shipped table knows: a row of the kind table, added here, and its description (as
// data/kinds would give it) are all it takes to be told apart, offered its rates, and written.

namespace kivo::test {
namespace {

ForestKind trialRates() {
    return {.word = "ForestTrialRates",
            .root = "forestTrialRates",
            .rateType = 4,
            .hasLists = true,
            .prefixes = {{"", "ns1:", "ns1:", "ns1:", "ns1:"}},
            .subjectPath = "/forestTrialRates/header/subject",
            .workbookTable = "/forestTrialRates/lines",
            .takesWorkbooks = true};
}

const QString lines = "/forestTrialRates/lines";

TEST(MadeUpKind, ARateReportNeedsOnlyItsRowAndItsData) {
    const ForestKindRow row(trialRates());
    ForestForm form("<Item Caption='Субъект' ControlType='ctKlass' XPath='/forestTrialRates/header/subject'/>" +
                        grid(lines, {"row/numberLine", "row/reportRate", "row/codeLine", "row/unitType",
                                     "row/noSubFor ctCheckBox", "row/location/subforestry", "row/location/tract",
                                     "row/location/quarter", "row/location/taxationUnit", "row/value"}),
                    "Forest/Trial/ForestTrialRates.xml");

    const KindProfile& kind = form->kind();
    EXPECT_NE(forestryProfile(kind), nullptr);
    EXPECT_EQ(kind.kind, "ForestTrialRates");
    EXPECT_EQ(forestryOf(kind).reportKind, 4);
    EXPECT_EQ(forestryOf(kind).tablePrefix, "ns1:");
    ASSERT_NE(forestryOf(kind).row, nullptr);
    EXPECT_EQ(forestryOf(kind).row->workbookTable, lines);

    // Its forestries are those of the subject that its own field names, from its own folder of lists.
    form.schemaFile("ForestTrialRates/forestry.xml", "<l><row subjectId='50' id='1' name='Северное'/></l>");
    form.schemaFile("ForestTrialRates/subforestry.xml",
                    "<l><row subjectId='50' id='11' forestryId='1' name='Лесное'/>"
                    "<row subjectId='77' id='12' forestryId='1' name='Чужое'/></l>");
    form->setValue("/forestTrialRates/header/subject", "50=Московская");
    LoadForestrys(*form);
    EXPECT_EQ(ForestryBySubForestryId(*form, "11").forestryName, "Северное");
    EXPECT_EQ(ForestryBySubForestryId(*form, "12").forestryName, "");

    // It is offered the rates of its own type, and its lines are written as a report's.
    const QString rates = form.folder.write("XSDSchemes/reportRate.xml",
                                            "<R><Row id='7' np='1' unitTypeId='2' codeLine='101' reportRateTypeId='4'/>"
                                            "<Row id='8' np='2' reportRateTypeId='2'/></R>");
    form.folder.write("XSDSchemes/unitType.xml", "<R><Row id='2' name='Гектар' abbreviation='га'/></R>");
    const XmlDocument pick = XmlDocument::parse("<Item><Column XPath='id'/></Item>");
    EXPECT_EQ(readPickList(rates, pick.root(), {}, {}, forestryOf(kind).reportKind), std::vector<QStringList>{{"7"}});
    form.rows(lines, {{"1", "7=Посадка", "", "", "", "11=Лесное", "", "5", "", "3"}});
    EXPECT_EQ(form.write(forest::WriteRateLines, "<n Source='" + lines + "'/>"),
              "<row><numberLine>1</numberLine><reportRate id='7' name='Посадка'/><codeLine>101</codeLine>"
              "<location><ns1:forestry id='1' name='Северное'/><ns1:subforestry id='11' name='Лесное'/>"
              "<ns1:quarter>5</ns1:quarter><ns1:taxationUnit/></location><unitType id='2' name='Гектар'/>"
              "<value>3</value></row>");
}

TEST(MadeUpKind, ARateReportThatTakesFilesReadsItsOwnBack) {
    ForestKind trial = trialRates();
    trial.importRoot = "forestDeclaration";
    const ForestKindRow row(std::move(trial));
    const auto trialForm = [] {
        auto form = std::make_unique<ForestForm>(
            "<Item Caption='Субъект' ControlType='ctKlass' XPath='/forestTrialRates/header/subject'/>" +
                grid(lines, {"row/numberLine", "row/reportRate", "row/codeLine", "row/unitType",
                             "row/noSubFor ctCheckBox", "row/location/subforestry", "row/location/tract",
                             "row/location/quarter", "row/location/taxationUnit", "row/value"}),
            "Forest/Trial/ForestTrialRates.xml",
            "<XMLDocument PrimaryXSDNodeName='forestTrialRates'><lines Source='" + lines +
                "' Style='stProtection'/></XMLDocument>");
        form->schemaFile("ForestTrialRates/forestry.xml", "<l><row subjectId='50' id='1' name='Северное'/></l>");
        form->schemaFile("ForestTrialRates/subforestry.xml",
                         "<l><row subjectId='50' id='11' forestryId='1' name='Лесное'/></l>");
        form->folder.write("XSDSchemes/reportRate.xml",
                           "<R><Row id='7' np='1' unitTypeId='2' codeLine='101' reportRateTypeId='4'/></R>");
        form->folder.write("XSDSchemes/unitType.xml", "<R><Row id='2' name='Гектар' abbreviation='га'/></R>");
        (*form)->setValue("/forestTrialRates/header/subject", "50=Московская");
        LoadForestrys(**form);
        return form;
    };
    const QString node = "<n Source='" + lines + "'/>";
    const std::unique_ptr<ForestForm> filled = trialForm();
    filled->rows(lines, {{"1", "7=Посадка", "", "", "", "11=Лесное", "", "5", "", "3"},
                         {"2", "7=Посадка", "", "", "", "11=Лесное", "Урочище", "6", "2", "4.5"}});
    const QString written = filled->write(forest::WriteRateLines, node);
    const QString file = filled->folder.write(
        "trial.xml",
        ("<forestTrialRates xmlns:ns1='urn:common'><lines>" + written + "</lines></forestTrialRates>").toUtf8());

    // Its form takes the file by the row alone, and gives back what was written.
    const std::unique_ptr<ForestForm> empty = trialForm();
    const forest::ImportResult imported = forest::ImportForestXML(**empty, file);
    EXPECT_TRUE(imported.imported) << imported.messages.join('\n').toStdString();
    // The file holds no header, so the forestries are named again by the subject typed after the import.
    (*empty)->setValue("/forestTrialRates/header/subject", "50=Московская");
    LoadForestrys(**empty);
    EXPECT_EQ(empty->write(forest::WriteRateLines, node), written);
}

TEST(MadeUpKind, RowsAreFoundByTheRootOfAPath) {
    EXPECT_EQ(forestKindOfPath("/forestProtection/protection")->rateType, 2);
    EXPECT_EQ(forestKindOfPath("forestDeclaration/header")->word, "ForestDeclaration");
    EXPECT_EQ(forestKindOfPath("/forestProtectionOther/lines"), nullptr);
    EXPECT_EQ(forestKindOfPath("/forestProtection"), forestKindByRoot("forestProtection"));
    {
        const ForestKindRow row(trialRates());
        EXPECT_EQ(forestKinds().front().word, "ForestTrialRates");
        EXPECT_NE(forestKindByRoot("forestTrialRates"), nullptr);
    }
    EXPECT_EQ(forestKindByRoot("forestTrialRates"), nullptr);
}

} // namespace
} // namespace kivo::test
