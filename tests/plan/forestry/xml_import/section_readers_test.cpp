#include "plan/document/model/table.h"
#include "plan/forestry/xml_import/xml_import.h"
#include "tests/plan/forestry/xml_import/round_trip.h"
#include "tests/support/test.h"

// The sections of a project read by the group that holds them: the kinds of forest use that the file names, and the
// sections that the older and the newer formats call by other names.

namespace kivo::test {
namespace {

/// Whether the kinds' list ticks the page that holds the control.
bool ticked(const Document& form, const QString& path) {
    const TComplexControl* kinds = form.ControlByXSDPath("/forestDevelopmentProject/usageType");
    const TComplexControl* control = form.ControlByXSDPath(path);
    if (!kinds || !kinds->oss || !control)
        return false;
    for (int row = 0; row < kinds->oss->GetCount(); ++row)
        if (kinds->oss->sections[row].Caption == control->currentpage)
            return kinds->oss->GetValue(row);
    return false;
}

TEST(ForestXmlImport, AKindOfUseThatTheFileNamesIsTickedAndItsPlacesReadUnderEitherName) {
    // The agricultural places are "locationResource" up to 4.5 and "volumeMeasure" from 4.6; a hunting ground with
    // no table yet is still a kind of use of the project.
    struct Case {
        const char* kind;
        const char* version;
        const char* places;
        const char* rows;
    };
    const Case cases[] = {
        {"ForestDevelopmentProject46", "4.6", "locationResource", "<table><row><volume>12</volume></row></table>"},
        {"ForestDevelopmentProject", "4.5", "volumeMeasure", "<row><volume>12</volume></row>"},
    };
    for (const Case& one : cases) {
        SCOPED_TRACE(one.kind);
        const TempFolder files;
        const QString file = files.write(
            "project.xml",
            QString("<forestDevelopmentProject><serviceInfo><version>%1</version></serviceInfo><forestUse><hunting/>"
                    "<agriculture><%2>%3</%2></agriculture></forestUse></forestDevelopmentProject>")
                .arg(one.version, one.places, one.rows)
                .toUtf8());
        const TempFolder work;
        ScriptedUi ui;
        std::unique_ptr<Document> form = emptyForm(one.kind, work, ui);
        const forest::ImportResult result = forest::ImportForestXML(*form, file);
        ASSERT_TRUE(result.imported) << result.messages.join('\n').toStdString();
        EXPECT_TRUE(result.notRead.isEmpty()) << result.notRead.join('\n').toStdString();
        const QString places = "/forestDevelopmentProject/agriculture/locationResource";
        const Table* table = form->ControlByXSDPath(places)->table();
        ASSERT_EQ(table->rowCount(), 1);
        EXPECT_EQ(table->text(0, table->columnIndex(places + "/row/volume")), "12");
        EXPECT_TRUE(ticked(*form, places));
        EXPECT_TRUE(ticked(*form, QString("/forestDevelopmentProject/forestUse/hunting/") +
                                      (QString(one.version) < "4.6" ? "locationObject" : "volumeCuttings")));
        EXPECT_FALSE(ticked(*form, "/forestDevelopmentProject/forestUse/fishing/characteristicsWork"));
    }
}

TEST(ForestXmlImport, AContractTypeGivenByItsCodeGetsItsNameWhereTheFormPicksItFromTheList) {
    // The older form keeps the type as a text of its own.
    const std::pair<const char*, const char*> cases[] = {
        {"ForestDevelopmentProject", "1"}, {"ForestDevelopmentProject46", "1=Договор аренды лесного участка"}};
    for (const auto& [kind, type] : cases) {
        SCOPED_TRACE(kind);
        const TempFolder files;
        const QString file = files.write("project.xml", "<forestDevelopmentProject><preamble><contract><type>1</type>"
                                                        "<number>7</number></contract></preamble>"
                                                        "</forestDevelopmentProject>");
        const TempFolder work;
        ScriptedUi ui;
        std::unique_ptr<Document> form = emptyForm(kind, work, ui);
        ASSERT_TRUE(forest::ImportForestXML(*form, file).imported);
        EXPECT_EQ(form->ControlByXSDPath("/forestDevelopmentProject/preamble/contract/type")->text(),
                  QString::fromUtf8(type));
        EXPECT_EQ(form->ControlByXSDPath("/forestDevelopmentProject/preamble/contract/number")->text(), "7");
    }
}

} // namespace
} // namespace kivo::test
