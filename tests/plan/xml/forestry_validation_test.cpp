#include "tests/plan/xml/forestry_fixture.h"

#include "framework/core/files.h"
#include "framework/core/paths.h"
#include "plan/xml/export.h"

#include <QRegularExpression>

// The newer project description with every styled table filled, written and judged by xmllint against our schema and
// against the agency's 4.6 main file with our modules beside it. The rest of the form stays as a new document has it,
// so the schemas find fields missing there; no finding may name an element of a table.

namespace kivo::test {
namespace {

/// A value that the schemas take: the first item of a classifier, words that groups know, numbers with a decimal.
QString plausible(const TGridRecord& column, int row) {
    const QString step = column.XSDPath.section('/', -1);
    if (step == "specialPurpose")
        return row % 2 ? "Эксплуатационные леса" : "1=Защитные леса";
    if (step == "farm")
        return "Хвойное";
    if (column.keyword == "ctGrid")
        return Format("12=Северное#3=Бор#%d#1,2#;", row + 5);
    if (column.keyword == "ctPopupGrid") {
        if (column.xdoc && !column.xdoc->items().empty())
            return column.xdoc->items().front().Code + "=" + column.xdoc->items().front().Value;
        return "1=Один";
    }
    if (step == "year")
        return "2025";
    return QString::number(row + 1) + ".5";
}

/// The local names of the elements inside the document's tables.
QSet<QString> tableElements(const QString& file) {
    QSet<QString> names;
    const XmlDocument document = XmlDocument::load(file);
    for (const XmlNode& table : document.root().select("//*[local-name()='table']"))
        for (const XmlNode& element : table.select(".//*"))
            names << element.localName();
    return names;
}

QStringList findingsIn(const QString& errors, const QSet<QString>& names) {
    QStringList found;
    static const QRegularExpression element("Element '\\{[^}]*\\}([A-Za-z_]+)'");
    for (const QString& line : errors.split('\n'))
        if (const QRegularExpressionMatch match = element.match(line);
            match.hasMatch() && names.contains(match.captured(1)))
            found << line;
    return found;
}

TEST(ForestValidation, TheNewerProjectsTablesPassOurSchemaAndTheAgencys) {
    ScriptedUi ui;
    EditorSettings settings;
    settings.fSignFile = false;
    const std::unique_ptr<Document> document = shippedProject("ForestDevelopmentProject46.xml", ui, settings);
    if (!document)
        GTEST_SKIP();
    const TempFolder work, agency;
    document->setWorkFolder(work.path());
    for (const XmlNode& node : document->description().Xde.select(".//*[@Style]")) {
        TComplexControl* control = document->ControlByXSDPath(node.attr("Source"));
        // The objects' table lacks the column of their kind, which its style needs.
        if (!control || !control->table() || node.attr("Style") == "stGrid" ||
            node.attr("Style") == "stObjectsForestType")
            continue;
        Table& table = *control->table();
        std::vector<Row> rows(3);
        for (int row = 0; row < 3; ++row)
            for (int column = 0; column < table.columnCount(); ++column)
                rows[row].push_back(Cell(plausible(table.column(column), row)));
        table.setRows(rows);
    }
    const bool withAgency = haveAgencyData();
    if (withAgency) {
        const QString ours = productPath("XSDSchemes/Forest/xsd/forestDevelopmentProject/4.6");
        QDir().mkpath(agency.path("common"));
        for (const QString& module : listFiles(ours + "/common"))
            copyFile(module, agency.path("common/" + ExtractFileName(module)));
        const QString main = QString::fromUtf8(
            readFile(agencyPath("forestry/forestDevelopmentProject_4.6_incomplete/forestDevelopmentProject.xsd")));
        agency.write("forestDevelopmentProject.xsd", QString(main).replace("common\\", "common/").toUtf8());
    }

    for (const QString version : {"4.6", "4.7"}) {
        document->setValue("/forestDevelopmentProject/version", version);
        const ExportResult result = exportDocument(*document, {}, ui);
        ASSERT_FALSE(result.document.isEmpty()) << result.message().toStdString();
        const QSet<QString> names = tableElements(result.document);
        EXPECT_TRUE(names.contains("treeInfo") && names.contains("sanritaryRecreationalMeasureInfo")) << version;
        const QString schema = productPath(
            Format("XSDSchemes/Forest/xsd/forestDevelopmentProject/%s/forestDevelopmentProject.xsd", version));
        const ProcessResult judged = runTool("xmllint", {"--nonet", "--noout", "--schema", schema, result.document});
        EXPECT_EQ(findingsIn(QString::fromUtf8(judged.errors), names).join('\n'), "") << version;
        if (withAgency && version == QString("4.6")) {
            const ProcessResult published =
                runTool("xmllint", {"--nonet", "--noout", "--schema", agency.path("forestDevelopmentProject.xsd"),
                                    result.document});
            EXPECT_EQ(findingsIn(QString::fromUtf8(published.errors), names).join('\n'), "");
            EXPECT_THAT(QString::fromUtf8(published.errors), testing::Not(HasText("failed to compile")));
        }
    }
}

} // namespace
} // namespace kivo::test
