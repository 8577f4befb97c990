#include "plan/document/edit/table_commands.h"

#include "framework/core/numbers.h"
#include "framework/core/text.h"
#include "plan/document/document.h"

namespace kivo {
namespace {

void applyListDefaults(Table& table, int row) {
    for (int i = 0; i < table.columnCount(); ++i)
        if (const TGridRecord& column = table.column(i);
            column.type_ == TControlType::ctComboBox && !column.defaultext.isEmpty())
            table.setCell(row, i, column.defaultext);
}

bool sortsAsNumber(const QString& path) {
    return path.contains("quarter") || path.contains("taxationUnit") || path.contains("row/number");
}

} // namespace

int addRecord(Table& table) {
    const int row = table.appendRow();
    if (table.owner().type_ == TControlType::ctChoice)
        return row;
    applyListDefaults(table, row);
    for (int i = 0; i < table.columnCount(); ++i)
        if (table.column(i).XSDPath.contains("/perpetual"))
            table.setCell(row, i, false);
    return row;
}

int insertRecord(Table& table, int focusedRow) {
    const int row = focusedRow >= 0 && focusedRow < table.rowCount() ? focusedRow : table.rowCount();
    table.insertRow(row);
    applyListDefaults(table, row);
    return row;
}

void deleteRecords(Table& table, std::vector<int> rows) {
    const Document::Batch batch(table.owner().document());
    std::ranges::sort(rows, std::greater());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    for (int row : rows)
        table.removeRow(row);
}

void copyColumns(Table& table, int sourceRow, const std::vector<int>& columns, const std::vector<int>& targets) {
    if (sourceRow < 0 || sourceRow >= table.rowCount())
        return;
    const Document::Batch batch(table.owner().document());
    const int count = targets.empty() ? table.rowCount() : static_cast<int>(targets.size());
    for (int i = 0; i < count; ++i)
        for (int column : columns)
            table.setCell(targets.empty() ? i : targets[i], column, table.cell(sourceRow, column));
}

bool rowMatches(const Table& table, int row, const QString& searchText, bool forwards) {
    const QString wanted = Trim(searchText);
    if (forwards && wanted.startsWith('$'))
        if (const int column = StrToInt(wanted.mid(1)); column >= 0 && column < table.columnCount())
            return isBlank(table.text(row, column));
    for (int column = 0; column < table.columnCount(); ++column)
        if (containsText(table.text(row, column), wanted))
            return true;
    return false;
}

int GridCompare(const TGridRecord& column, const Cell& first, const Cell& second) {
    const QString a = V2S(first);
    const QString b = V2S(second);
    if (sortsAsNumber(column.XSDPath)) {
        const auto number = [](const QString& text) { return isBlank(text) ? 0 : TryStrToInt(text); };
        const std::optional<int> x = number(a), y = number(b);
        if (x || y)
            return x < y ? -1 : x > y; // texts come before numbers
    }
    return a.compare(b, Qt::CaseInsensitive);
}

double columnTotal(const Table& table, int column) {
    double total = 0;
    for (int row = 0; row < table.rowCount(); ++row)
        total += parseTypedNumber(table.text(row, column)).value_or(0);
    return total;
}

void FillEmptyGridCells(Document& document) {
    if (!document.kind().fillsBlankCells)
        return;
    const Document::Batch batch(document);
    for (TComplexControl* control : document.controls()) {
        if (control->type_ != TControlType::ctGrid)
            continue;
        Table& table = *control->table();
        for (const TGridRecord& column : control->XSDgr->columns())
            for (int row = 0; !column.defaultext.isEmpty() && row < table.rowCount(); ++row)
                if (isBlank(table.text(row, column.index)))
                    table.setCell(row, column.index, column.defaultext);
    }
}

} // namespace kivo
