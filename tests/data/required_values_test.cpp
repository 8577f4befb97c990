#include "framework/core/files.h"
#include "framework/core/paths.h"
#include "framework/core/text.h"
#include "plan/document/check/check.h"
#include "plan/xml/validation/export_check.h"
#include "plan/xml/validation/xsd_validator.h"
#include "tests/data/filing.h"

#include <array>
#include <cstdio>
#include <map>

namespace kivo::test {
namespace {

/// A value or a table of the example that can be emptied: a field with a value, or a table with rows.
struct Emptied {
    QString path;
    QString caption;
    bool table = false;
};

std::vector<Emptied> filledValues(Document& document) {
    std::vector<Emptied> found;
    for (TComplexControl* control : document.controls()) {
        if (control->XSDPath.isEmpty() || !control->vgpath.isEmpty() || control->ovg || control->oss ||
            !IsControlTested(*control) || !document.TestVersion(control->XSDPath))
            continue;
        using enum TControlType;
        if (control->XSDgr && control->type_ == ctGrid && control->table() && control->table()->rowCount() > 0)
            found.push_back({control->XSDPath, control->Caption, true});
        else if (!control->XSDgr && control->type_ != ctCheckBox && control->type_ != ctGraphic &&
                 control->type_ != ctCheckText && !isBlank(control->text()))
            found.push_back({control->XSDPath, control->Caption, false});
    }
    return found;
}

void empty(Document& document, const Emptied& value) {
    TComplexControl& control = *document.ControlByXSDPath(value.path);
    if (value.table)
        control.table()->setRowCount(0);
    else if (control.hasFixedList())
        control.setItemIndex(-1);
    else
        control.setText({});
}

/// What our schema, and the agency's where it is at hand, hold against the export; empty when both take it.
QString schemaVerdict(Filing& filing) {
    const ExportResult result = filing.write();
    if (result.document.isEmpty())
        return "не записан: " + result.errors.join('\n');
    return filing.complaints(result);
}

} // namespace

// Every value and table of the example, emptied one at a time: what the schema then refuses, the check names by its
// caption, and whenever the check passes, the schemas take the file.
TEST_P(EveryKind, CheckNamesWhatTheSchemaRequires) {
    Filing example(schema());
    if (!example.writesXml())
        GTEST_SKIP() << "the kind is only printed";
    int required = 0, named = 0;
    for (const Emptied& value : filledValues(example.document())) {
        SCOPED_TRACE(value.path.toStdString());
        Filing filing(schema());
        empty(filing.document(), value);
        const QStringList check = CheckForExport(filing.document(), filing.ui).lines();
        const QString verdict = schemaVerdict(filing);
        if (verdict.isEmpty())
            continue;
        ++required;
        EXPECT_FALSE(check.isEmpty()) << "the check passes what the schema refuses:\n" << verdict.toStdString();
        if (check.join('\n').contains(value.caption))
            ++named;
        else
            ADD_FAILURE() << "not named by its caption «" << value.caption.toStdString() << "»:\n"
                          << check.join('\n').toStdString() << "\nwhere the schema says:\n"
                          << verdict.toStdString();
        static const QRegularExpression rawPath("/[A-Za-z]+/|@[A-Za-z]");
        for (const QString& line : check)
            EXPECT_FALSE(line.contains(rawPath)) << "a raw path: " << line.toStdString();
    }
    RecordProperty("required", required);
    RecordProperty("named", named);
}

} // namespace kivo::test

namespace kivo::test {
namespace {

/// Where the check puts an emptied cell of a table that the schema then refuses.
enum class Placed { OnRowAndColumn, OnColumn, OnTable, OnAnotherTable, Elsewhere };

Placed placed(const CheckReport& report, const TComplexControl& table, const QString& column) {
    bool onColumn = false, onTable = false, onAnotherTable = false;
    for (const CheckFinding& finding : report.findings) {
        if (finding.control == &table) {
            if (finding.text.contains("Строка 1 колонка " + column + ":"))
                return Placed::OnRowAndColumn;
            onColumn = onColumn || finding.text.contains("Колонка " + column + ":");
            onTable = true;
        } else if (finding.control && finding.control->XSDgr) {
            onAnotherTable = true;
        }
    }
    return onColumn         ? Placed::OnColumn
           : onTable        ? Placed::OnTable
           : onAnotherTable ? Placed::OnAnotherTable
                            : Placed::Elsewhere;
}

/// Where the check puts the emptied cells of each kind: on the row and column, the column, the table, another table,
/// elsewhere (the document, or a field of the section).
const std::map<std::string, std::array<int, 5>> placedCells = {
    {"ForestDeclaration", {28, 0, 0, 0, 0}},
    {"ForestDeclaration44", {28, 0, 0, 0, 0}},
    {"ForestDevelopmentProject", {96, 63, 0, 0, 23}},
    {"ForestDevelopmentProject46", {25, 12, 0, 2, 3}},
    {"ForestFireSecurity", {6, 0, 0, 0, 1}},
    {"ForestPlotDesignDocumentation", {20, 12, 1, 0, 0}},
    {"ForestProtection", {6, 0, 0, 0, 1}},
    {"ForestReforestation", {3, 0, 0, 0, 0}},
    {"ForestReproduction", {6, 0, 0, 0, 1}},
    {"ForestTaxationDescriptionCuttingArea", {2, 0, 0, 0, 0}},
    {"ForestUsageReport", {15, 0, 0, 0, 3}},
    {"InteractEntryRealty", {3, 0, 0, 0, 0}},
    {"MPFormParcels_v06", {29, 0, 0, 0, 0}},
    {"MPFormParcels_v08", {39, 0, 0, 0, 0}},
    {"MPSpecifyParcels_v06", {33, 0, 0, 0, 0}},
    {"MPSpecifyParcels_v08", {43, 0, 0, 0, 0}},
    {"MPSubParcels_v06", {34, 0, 0, 0, 0}},
    {"MPSubParcels_v08", {44, 0, 0, 0, 0}},
    {"MapPlanBoundary", {14, 0, 0, 0, 0}},
    {"MapPlanTerritory", {39, 0, 0, 0, 0}},
    {"MapPlanZone", {14, 0, 0, 0, 0}},
    {"SchemeDisp", {2, 0, 0, 0, 0}},
    {"TPApartHouse", {37, 2, 2, 0, 0}},
    {"TPBuilding", {34, 2, 0, 0, 0}},
    {"TPConstruction", {34, 2, 0, 0, 0}},
    {"TPExistBuilding", {34, 2, 0, 0, 0}},
    {"TPExistConstruction", {34, 2, 0, 0, 0}},
    {"Territory", {10, 0, 0, 0, 0}},
};

} // namespace

// The first row's cells of every table, emptied one at a time: what the schema then refuses, the check names on the
// table, by its row and column where it can tell them, and never on a field of another table.
TEST_P(EveryKind, EmptiedCellIsNamedOnItsOwnTable) {
    Filing example(schema());
    if (!example.writesXml())
        GTEST_SKIP() << "the kind is only printed";
    std::map<Placed, int> counts;
    for (const Emptied& value : filledValues(example.document())) {
        if (!value.table)
            continue;
        const Table& rows = *example.document().ControlByXSDPath(value.path)->table();
        for (int column = 0; column < rows.columnCount(); ++column) {
            if (rows.column(column).XSDPath.isEmpty() || isBlank(rows.text(0, column)))
                continue;
            const QString caption = rows.column(column).Caption;
            SCOPED_TRACE((value.caption + " → " + caption).toStdString());
            Filing filing(schema());
            TComplexControl& table = *filing.document().ControlByXSDPath(value.path);
            table.table()->setCell(0, column, Cell());
            const CheckReport report = CheckForExport(filing.document(), filing.ui);
            if (schemaVerdict(filing).isEmpty())
                continue;
            const Placed where = placed(report, table, caption);
            ++counts[where];
            if (where == Placed::OnAnotherTable)
                std::printf("on another table: %s\n", qPrintable(report.lines().join('\n')));
        }
    }
    const std::array<int, 5> reached = {counts[Placed::OnRowAndColumn], counts[Placed::OnColumn],
                                        counts[Placed::OnTable], counts[Placed::OnAnotherTable],
                                        counts[Placed::Elsewhere]};
    EXPECT_EQ(reached, placedCells.at(GetParam()));
    // The 4.6 project writes the rows of «Объекты» into the list of «Объекты лесной инфраструктуры» itself, where a
    // row's length or characteristic is not told apart from that table's own.
    EXPECT_EQ(counts[Placed::OnAnotherTable], schema() == "ForestDevelopmentProject46" ? 2 : 0);
    RecordProperty("row_and_column", counts[Placed::OnRowAndColumn]);
    RecordProperty("column", counts[Placed::OnColumn]);
    RecordProperty("table", counts[Placed::OnTable]);
    RecordProperty("another_table", counts[Placed::OnAnotherTable]);
    RecordProperty("elsewhere", counts[Placed::Elsewhere]);
    std::printf("%s: row and column %d, column %d, table %d, another table %d, elsewhere %d\n", GetParam().c_str(),
                counts[Placed::OnRowAndColumn], counts[Placed::OnColumn], counts[Placed::OnTable],
                counts[Placed::OnAnotherTable], counts[Placed::Elsewhere]);
}

} // namespace kivo::test
