#include "framework/core/numbers.h"
#include "framework/core/paths.h"
#include "framework/core/text.h"
#include "plan/document/forestry/lists.h"
#include "plan/print/content/composition.h"
#include "plan/print/form_values.h"
#include "plan/print/print.h"
#include "tests/data/filing.h"
#include "tests/support/printed.h"

#include <QRegularExpression>

namespace kivo::test {

namespace {

/// The text of the PDF that the kind's first form makes, as pdftotext lays it out, or with `flowing` as it reads it:
/// cell by cell, so that a value that takes several lines of its cell stays whole.
QString printedText(Filing& filing, const QStringList& runs = {}, bool flowing = false) {
    LoadForestrys(filing.document());
    PrintExtensions extensions;
    extensions.chooseForm = [](const QStringList&) { return PrintMenuChoice{.index = 0, .startEditor = false}; };
    PrintSession session(filing.document(), filing.ui, extensions);
    session.print(runs);
    // Nothing but where the files went.
    EXPECT_THAT(filing.ui.messages.join('\n').toStdString(),
                testing::MatchesRegex("Документ готов и записан в [^\n]+"));
    return flowing ? QString::fromUtf8(runTool("pdftotext", {session.last()->pdfPath, "-"}).output)
                   : pdfText(session.last()->pdfPath);
}

} // namespace

TEST(ForestForms, EveryReportPrintsEveryRateOfItsKindOnItsLine) {
    for (const auto& [schema, type] : {std::pair("ForestReproduction", "3"), std::pair("ForestProtection", "2"),
                                       std::pair("ForestFireSecurity", "1")}) {
        Filing filing(schema);
        const QStringList lines = printedText(filing).split('\n');
        const XmlDocument rates =
            XmlDocument::load(resolvePath(filing.document().description().XSDPath, "../../reportRate.xml"));
        int count = 0;
        for (const XmlNode& rate : rates.root().children("Row")) {
            if (rate.attr("reportRateTypeId") != type)
                continue;
            ++count;
            // The number of the line and its code stand on one line of the page, with the name between them.
            const QRegularExpression line("^\\s*" + QRegularExpression::escape(rate.attr("np")) + "\\s.*\\s" +
                                          QRegularExpression::escape(rate.attr("codeLine")) + "\\s");
            EXPECT_TRUE(std::any_of(lines.begin(), lines.end(),
                                    [&](const QString& each) { return line.match(each).hasMatch(); }))
                << schema << ": " << rate.attr("np") << ' ' << rate.attr("codeLine");
        }
        EXPECT_GT(count, 10) << schema;
    }
}

TEST(ForestForms, TheCuttingAreaPrintsTheTaxationOfItsAllotments) {
    Filing filing("ForestTaxationDescriptionCuttingArea");
    const QString text = printedText(filing).simplified();
    EXPECT_TRUE(text.contains("4 2.4 2.4 8С2Б лесной 22 С 90 23 28 2 0.7")) << text;
    EXPECT_TRUE(text.contains(QRegularExpression("Всего по выделу( -)+ 600( -)+ 0"))) << text;
    EXPECT_TRUE(text.contains(QRegularExpression("Итого по( -)+ 600( -)+ 0 - - - лесосеке"))) << text;
    EXPECT_TRUE(text.contains("Лесосека № 1 ")) << text;
}

TEST(ForestForms, ARunOfOneCuttingAreaPrintsOnlyItsAllotments) {
    Filing filing("ForestTaxationDescriptionCuttingArea");
    Table& allotments =
        *filing.document().ControlByXSDPath("/pilTaxationDescriptionCuttingArea/taxationDescriptions")->table();
    allotments.setCell(0, 0, QString("2(4)"));
    allotments.insertRow(1);
    allotments.setCell(1, 0, QString("3(7)"));
    allotments.setCell(1, 2, QString("1.5"));
    const QString text = printedText(filing, {"3"}).simplified();
    EXPECT_TRUE(text.contains("Лесосека № 3 ")) << text;
    EXPECT_TRUE(text.contains("Итого по")) << text;
    EXPECT_TRUE(text.contains(" 7 - 1.5 ")) << text;
    EXPECT_FALSE(text.contains("8С2Б")) << text;
}

TEST(ForestForms, ACellThatTheChosenVersionCannotFileTakesNoTypingAndTheCheckNamesItsValue) {
    struct Case {
        const char* version;
        const char* column;  // the last step of its path in the form
        const char* written; // what the XML holds of it where the version files it, else null
    };
    const QString fireClasses = "//*[local-name()='characteristicFireClasses']/*[local-name()='row']";
    const Case cases[] = {{"4.1", "areaFireClasses_V2", "areaFireClasses_V'][2]"},
                          {"4.2", "areaFireClasses_V2", "areaFireClasses_V'][2]"},
                          {"4.3", "areaFireClasses_V2", nullptr},
                          {"4.4", "areaFireClasses_V2", nullptr},
                          {"4.5", "areaFireClasses_V2", nullptr}};
    for (const Case& each : cases) {
        Filing filing("ForestDevelopmentProject");
        Document& document = filing.document();
        Table* table = nullptr;
        int column = -1;
        for (TComplexControl* control : document.controls())
            for (int index = 0; control->table() && index < control->table()->columnCount(); ++index)
                if (control->table()->column(index).XSDPath.endsWith(QString("/") + each.column))
                    table = control->table(), column = index;
        ASSERT_TRUE(table) << each.column;
        const TGridRecord& record = table->column(column);
        // Filled in a version that files it, then switched to the version of the case.
        document.setValue("/forestDevelopmentProject/version", "4.1");
        EXPECT_FALSE(record.readOnly) << each.column;
        if (table->rowCount() == 0)
            table->insertRow(0);
        table->setCell(0, column, QString("0.25"));
        document.setValue("/forestDevelopmentProject/version", each.version);
        const QString named =
            Format("колонка \"%s\": версия формата %s этого значения не записывает", record.Caption, each.version);
        const QString lines = filing.check().join('\n');
        EXPECT_EQ(record.readOnly, !each.written) << each.version << ' ' << each.column;
        EXPECT_EQ(lines.contains(named), !each.written) << each.version << ' ' << each.column << '\n' << lines;
        if (!each.written)
            continue;
        const ExportResult result = filing.write();
        EXPECT_EQ(xpath(result.document, "string(" + fireClasses + "[1]/*[local-name()='" + each.written + ")"), "0.25")
            << each.version << ' ' << each.column << '\n'
            << result.errors.join('\n');
    }
}

} // namespace kivo::test

namespace kivo::test {

TEST(ForestForms, TheProjectPrintsTheTotalsOfItsStandGroups) {
    for (const char* schema : {"ForestDevelopmentProject", "ForestDevelopmentProject46"}) {
        Filing filing(schema);
        const QString text = printedText(filing).simplified();
        const Table& stands =
            *filing.document().ControlByXSDPath("/forestDevelopmentProject/averageTaxationRates")->table();
        // Recomputed from the data: the area, the area-weighted mean age and the composition of each species group.
        std::map<QString, std::tuple<double, double, CompositionRows>> groups;
        for (int row = 0; row < stands.rowCount(); ++row) {
            auto& [area, age, composition] = groups[stands.text(row, 7)];
            const double weight = stands.text(row, 9).toDouble();
            area += weight;
            age += weight * stands.text(row, 10).toDouble();
            composition.ParseComposition(stands.text(row, 16), weight);
            composition.AddCompositionToRow(1);
        }
        ASSERT_FALSE(groups.empty());
        for (const auto& [group, sums] : groups) {
            const auto& [area, age, composition] = sums;
            const QString line = Format("%s итого: %s %d ", group, FormatFourDecimals(area), int(Round(age / area)));
            EXPECT_EQ(text.count(line), 2) << schema << ": " << line << "\n" << text; // by category and in the whole
            EXPECT_TRUE(text.contains(
                QRegularExpression(QRegularExpression::escape(line) + ".* " +
                                   QRegularExpression::escape(composition.CompositionText(1, area)) + " ")))
                << schema << ": " << group;
        }
    }
}

TEST(ForestForms, TheDeclarationPrintsEveryValueOfItsHeader) {
    for (const char* schema : {"ForestDeclaration", "ForestDeclaration44"}) {
        SCOPED_TRACE(schema);
        Filing filing(schema);
        const ExportResult result = filing.write();
        ASSERT_FALSE(result.document.isEmpty()) << result.errors.join('\n');
        const QString text = printedText(filing, {}, true).remove(QRegularExpression(R"(\s)"));
        const XmlDocument written = XmlDocument::load(result.document);
        int values = 0;
        const std::function<void(XmlNode)> follow = [&](XmlNode node) {
            for (XmlNode child : node.children())
                follow(child);
            QString value = node.text();
            // A classifier is printed by its name, its code stays in the file; a date as it was typed.
            if (node.hasAttr("name"))
                value = node.attr("name");
            else if (const QDate date = QDate::fromString(value, Qt::ISODate); date.isValid())
                value = date.toString("dd.MM.yyyy");
            if (value.isEmpty())
                return;
            ++values;
            EXPECT_TRUE(text.contains(QString(value).remove(QRegularExpression(R"(\s)"))))
                << node.path().toStdString() << ": " << value.toStdString();
        };
        follow(written.root().find("header"));
        EXPECT_GT(values, 15);
    }
}

} // namespace kivo::test
