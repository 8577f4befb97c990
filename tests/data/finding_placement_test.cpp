#include "framework/core/text.h"
#include "plan/document/check/check.h"
#include "plan/xml/validation/export_check.h"
#include "tests/data/filing.h"

#include <array>
#include <cstdio>
#include <map>

namespace kivo::test {
namespace {

/// Where the check puts an emptied cell of a table that the schema then refuses: on its row and column once, there
/// and again in the row (on the same cell or another), ...
enum class Placed { OnRowAndColumn, AgainInTheRow, OnColumn, OnTable, OnAnotherTable, Elsewhere };

Placed placed(const CheckReport& report, const TComplexControl& table, const QString& column) {
    const QString cell = "Строка 1 колонка " + column + ":";
    const auto inTheRow = [&](const CheckFinding& finding) {
        return finding.control == &table && finding.text.contains("Строка 1 колонка ");
    };
    bool onColumn = false, onTable = false, onAnotherTable = false;
    for (const CheckFinding& finding : report.findings) {
        if (finding.control == &table) {
            if (finding.text.contains(cell))
                return std::ranges::count_if(report.findings, inTheRow) > 1 ? Placed::AgainInTheRow
                                                                            : Placed::OnRowAndColumn;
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

/// The tables of the example that the export writes and the check looks at, with their rows.
std::vector<QString> filledTables(Document& document) {
    std::vector<QString> paths;
    for (TComplexControl* control : document.controls())
        if (control->XSDgr && control->type_ == TControlType::ctGrid && !control->XSDPath.isEmpty() &&
            control->vgpath.isEmpty() && !control->ovg && !control->oss && IsControlTested(*control) &&
            document.TestVersion(control->XSDPath) && control->table() && control->table()->rowCount() > 0)
            paths.push_back(control->XSDPath);
    return paths;
}

/// Whether our schema, or the agency's where it is at hand, refuses the export, or nothing is written.
bool refused(Filing& filing) {
    const ExportResult result = filing.write();
    return result.document.isEmpty() || !filing.complaints(result).isEmpty();
}

/// Where the check puts the emptied cells of each kind: on the row and column once, there and again in the row, on the
/// column, the table, another table, elsewhere (the document, or a field of the section).
const std::map<std::string, std::array<int, 6>> placedCells = {
    {"ForestDeclaration", {29, 0, 0, 0, 0, 0}},
    {"ForestDeclaration44", {29, 0, 0, 0, 0, 0}},
    {"ForestDevelopmentProject", {182, 0, 0, 0, 0, 0}},
    {"ForestDevelopmentProject46", {42, 0, 0, 0, 0, 0}},
    {"ForestFireSecurity", {7, 0, 0, 0, 0, 0}},
    {"ForestPlotDesignDocumentation", {33, 0, 0, 0, 0, 0}},
    {"ForestProtection", {7, 0, 0, 0, 0, 0}},
    {"ForestReforestation", {3, 0, 0, 0, 0, 0}},
    {"ForestReproduction", {7, 0, 0, 0, 0, 0}},
    {"ForestTaxationDescriptionCuttingArea", {2, 0, 0, 0, 0, 0}},
    {"ForestUsageReport", {18, 0, 0, 0, 0, 0}},
    {"InteractEntryRealty", {3, 0, 0, 0, 0, 0}},
    {"MPFormParcels_v06", {29, 0, 0, 0, 0, 0}},
    {"MPFormParcels_v08", {39, 0, 0, 0, 0, 0}},
    {"MPSpecifyParcels_v06", {33, 0, 0, 0, 0, 0}},
    {"MPSpecifyParcels_v08", {43, 0, 0, 0, 0, 0}},
    {"MPSubParcels_v06", {34, 0, 0, 0, 0, 0}},
    {"MPSubParcels_v08", {44, 0, 0, 0, 0, 0}},
    {"MapPlanBoundary", {14, 0, 0, 0, 0, 0}},
    {"MapPlanTerritory", {39, 0, 0, 0, 0, 0}},
    {"MapPlanZone", {14, 0, 0, 0, 0, 0}},
    {"SchemeDisp", {2, 0, 0, 0, 0, 0}},
    // A flat's «Положение» picks which of its positions the writer files: left blank, it is named, and not the cells of
    // the position that it then leaves blank; «Этажи» left blank is named, and not the other position's cells.
    {"TPApartHouse", {41, 0, 0, 0, 0, 0}},
    {"TPBuilding", {36, 0, 0, 0, 0, 0}},
    {"TPConstruction", {36, 0, 0, 0, 0, 0}},
    {"TPExistBuilding", {36, 0, 0, 0, 0, 0}},
    {"TPExistConstruction", {36, 0, 0, 0, 0, 0}},
    {"Territory", {10, 0, 0, 0, 0, 0}},
};

} // namespace

// The first row's cells of every table, emptied one at a time: what the schema then refuses, the check names on the
// table, by its row and column once, and on no other cell of the row nor on a field of another table.
TEST_P(EveryKind, EmptiedCellIsNamedOnItsOwnTable) {
    Filing example(schema());
    if (!example.writesXml())
        GTEST_SKIP() << "the kind is only printed";
    std::map<Placed, int> counts;
    for (const QString& path : filledTables(example.document())) {
        const Table& rows = *example.document().ControlByXSDPath(path)->table();
        for (int column = 0; column < rows.columnCount(); ++column) {
            if (rows.column(column).XSDPath.isEmpty() || isBlank(rows.text(0, column)))
                continue;
            const QString caption = rows.column(column).Caption;
            SCOPED_TRACE((rows.owner().Caption + " → " + caption).toStdString());
            Filing filing(schema());
            TComplexControl& table = *filing.document().ControlByXSDPath(path);
            table.table()->setCell(0, column, Cell());
            const CheckReport report = CheckForExport(filing.document(), filing.ui);
            if (!refused(filing))
                continue;
            const Placed where = placed(report, table, caption);
            ++counts[where];
            if (where != Placed::OnRowAndColumn)
                std::printf("not on its row and column: %s\n", qPrintable(report.lines().join('\n')));
        }
    }
    const std::array<int, 6> reached = {counts[Placed::OnRowAndColumn], counts[Placed::AgainInTheRow],
                                        counts[Placed::OnColumn],       counts[Placed::OnTable],
                                        counts[Placed::OnAnotherTable], counts[Placed::Elsewhere]};
    EXPECT_EQ(reached, placedCells.at(GetParam()));
    std::printf("%s: row and column %d, again in the row %d, column %d, table %d, another table %d, elsewhere %d\n",
                GetParam().c_str(), counts[Placed::OnRowAndColumn], counts[Placed::AgainInTheRow],
                counts[Placed::OnColumn], counts[Placed::OnTable], counts[Placed::OnAnotherTable],
                counts[Placed::Elsewhere]);
}

} // namespace kivo::test
