#include "tests/plan/xml/forestry_fixture.h"

#include "framework/core/code_name.h"
#include "framework/core/files.h"
#include "framework/core/paths.h"
#include "plan/document/forestry/lists.h"
#include "plan/document/forestry/location.h"
#include "plan/xml/export.h"

// Both project descriptions with every field and every styled table filled, written and judged by xmllint: the newer
// against our 4.6 and 4.7 schemas and the agency's 4.6 main file with our modules beside it, the older against the
// agency's 4.4 as published.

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
    if (step == "typeCutting")
        return "1=Рубка спелых и перестойных лесных насаждений";
    if (column.keyword == "ctPopupGrid") {
        if (column.xdoc && !column.xdoc->items().empty())
            return column.xdoc->items().front().Code + "=" + column.xdoc->items().front().Value;
        return "1=Один";
    }
    if (step == "year")
        return "2025";
    if (step == "age")
        return QString::number(40 + row);
    if (step == "formCutting")
        return "Сплошная рубка";
    if (step == "inn")
        return "6901234567";
    return QString::number(row + 1) + ".5";
}

/// Gives every field and table of the form a value, so that no element that a schema requires is missing and the
/// schemas' findings within the tables are not cut short by one of them.
void fillTheForm(Document& document) {
    for (TComplexControl* control : document.controls()) {
        if (control->XSDPath == "/WorkPath" || !control->vgpath.isEmpty())
            continue;
        switch (control->type_) {
        case TControlType::ctDateEdit:
            control->setDate(QDate(2025, 2, 1));
            break;
        case TControlType::ctChoice:
            control->setItemIndex(0);
            [[fallthrough]];
        case TControlType::ctGrid:
            if (Table* table = control->table(); table && (table->rowCount() == 0 || table->text(0, 0).isEmpty())) {
                Row row;
                for (int column = 0; column < table->columnCount(); ++column)
                    row.push_back(Cell(plausible(table->column(column), 0)));
                table->setRows({row});
            }
            break;
        case TControlType::ctButtonEdit:
        case TControlType::ctComboBox:
        case TControlType::ctMemo:
            if (!control->text().isEmpty())
                break;
            if (control->xdoc && !control->xdoc->items().empty())
                control->setText(control->xdoc->items().front().Code + "=" + control->xdoc->items().front().Value);
            else if (control->hasFixedList())
                control->setItemIndex(0);
            else
                document.setValue(control->XSDPath, control->XSDPath.endsWith("inn") ? "6901234567" : "2025");
            break;
        case TControlType::ctSelectSection:
            for (int row = 0; row < control->oss->GetCount(); ++row)
                control->oss->SetValue(row, true);
            break;
        default:
            break;
        }
    }
}

/// Puts every subforestry that the form's tables name into its lists, in one forestry: a place whose subforestry they
/// lack is filed without a forestry, which the schemas refuse.
void listTheSubforestries(Document& document) {
    QSet<QString> listed;
    const auto list = [&](const QString& subforestry) {
        const CodeName named(Trim(subforestry));
        if (!named.paired() || listed.contains(named.code()))
            return;
        listed << named.code();
        forestPart(document)->fForestrys.push_back({"7", "Лесное", named.code(), named.name(), 0});
    };
    for (TComplexControl* control : document.controls())
        for (Table* table = control->table(); table; table = nullptr)
            for (int column = 0; column < table->columnCount(); ++column)
                for (int row = 0; row < table->rowCount(); ++row) {
                    if (table->column(column).keyword == "ctGrid")
                        for (const forest::Place& place :
                             forest::ForestLocation::fromCell(table->text(row, column)).places)
                            list(place.subforestry);
                    else if (table->column(column).XSDPath.endsWith("subforestry"))
                        list(table->text(row, column));
                }
}

/// Every styled table of the description with three records of values that the schemas take.
void fillStyledTables(Document& document) {
    fillTheForm(document);
    for (const XmlNode& node : document.description().Xde.select(".//*[@Style]")) {
        TComplexControl* control = document.ControlByXSDPath(node.attr("Source"));
        if (!control || !control->table() || node.attr("Style") == "stGrid")
            continue;
        Table& table = *control->table();
        std::vector<Row> rows(3);
        for (int row = 0; row < 3; ++row)
            for (int column = 0; column < table.columnCount(); ++column)
                rows[row].push_back(Cell(plausible(table.column(column), row)));
        table.setRows(rows);
    }
    listTheSubforestries(document);
}

TEST(ForestValidation, TheOlderProjectPassesTheAgencysSchema) {
    ScriptedUi ui;
    EditorSettings settings;
    settings.fSignFile = false;
    const std::unique_ptr<Document> document = shippedProject("ForestDevelopmentProject.xml", ui, settings);
    if (!document || !haveAgencyData())
        GTEST_SKIP();
    const TempFolder work, agency;
    document->setWorkFolder(work.path());
    fillStyledTables(*document);
    document->setValue("/forestDevelopmentProject/version", "4.4");
    const ExportResult result = exportDocument(*document, {}, ui);
    ASSERT_FALSE(result.document.isEmpty()) << result.message().toStdString();
    const ProcessResult published =
        runTool("xmllint", {"--nonet", "--noout", "--schema", agencyProjectSchema(agency, "4.4"), result.document});
    EXPECT_EQ(published.exitCode, 0) << published.errors.toStdString();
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
    fillStyledTables(*document);
    const QString published46 = agencyProjectSchema(agency, "4.6");

    for (const QString version : {"4.6", "4.7"}) {
        document->setValue("/forestDevelopmentProject/version", version);
        const ExportResult result = exportDocument(*document, {}, ui);
        ASSERT_FALSE(result.document.isEmpty()) << result.message().toStdString();
        const QByteArray written = readFile(result.document);
        EXPECT_TRUE(written.contains("treeInfo>") && written.contains("sanritaryRecreationalMeasureInfo>")) << version;
        const QString schema = productPath(
            Format("XSDSchemes/Forest/xsd/forestDevelopmentProject/%s/forestDevelopmentProject.xsd", version));
        const ProcessResult judged = runTool("xmllint", {"--nonet", "--noout", "--schema", schema, result.document});
        EXPECT_EQ(judged.exitCode, 0) << version.toStdString() << judged.errors.toStdString();
        if (!published46.isEmpty() && version == QString("4.6")) {
            const ProcessResult published =
                runTool("xmllint", {"--nonet", "--noout", "--schema", published46, result.document});
            EXPECT_EQ(published.exitCode, 0) << published.errors.toStdString();
        }
    }
}

} // namespace
} // namespace kivo::test
