// What follows in a forest document when the user picks a cell. A rule is a function below, named in `rules`.

#include "plan/document/description/forestry/profile.h"
#include "plan/document/document.h"
#include "plan/document/edit/field_rules.h"
#include "plan/document/forestry/extension.h"
#include "plan/document/forestry/family.h"
#include "plan/document/forestry/lists.h"
#include "plan/document/lists/value_list.h"
#include "plan/document/lookup.h"

namespace kivo {
namespace {

/// A protection category is chosen only for protective forests.
bool canPick(const Table& table, int row, int column) {
    return column == 0 || !table.column(column).XSDPath.contains("protectionCategory") ||
           protectiveForests(table.text(row, column - 1));
}

void fillReportRate(Table& table, int row, const TGridRecord& column, const QString& value) {
    const TStorage& description = table.owner().document().description();
    if (forestryOf(description.profile).reportKind == 0 || !column.XSDPath.contains("row/reportRate"))
        return;
    if (const int unit = GridColumnIndexByPathPart(table.owner(), "row/unitType"); unit >= 0)
        table.setCell(row, unit, UnitTypeByReportRate(value, column.source, true));
    if (const int line = GridColumnIndexByPathPart(table.owner(), "row/codeLine"); line >= 0)
        table.setCell(row, line,
                      LoadReportRates(description, classifierCode(value), forestryOf(description.profile).reportKind));
}

/// A wood assortment brings its OKPD code into the next column; a report rate its unit and code line.
void picked(Table& table, int row, int column, const QString& value) {
    const TGridRecord& record = table.column(column);
    const bool isWood = record.XSDPath.contains("row/wood") || record.XSDPath.contains("row/cutting/wood");
    if (record.subtype == ColumnPicker::PopupGrid && isWood) {
        if (column + 1 < table.columnCount())
            table.setCell(row, column + 1, OkpdByCode(value, record.source));
    } else if (record.subtype == ColumnPicker::PopupGrid || record.subtype == ColumnPicker::Klass) {
        fillReportRate(table, row, record, value);
    }
}

} // namespace

const FamilyCellRules& forestryCellRules() {
    static const FamilyCellRules rules{.canPick = canPick, .picked = picked};
    return rules;
}

} // namespace kivo
