#include "plan/forestry/valuation/report/report.h"

namespace kivo::forest {
namespace {

using xlsx::Horizontal;
using xlsx::Range;
using xlsx::Style;

/// The text of the first entry whose value is the code; a blank for a code the list lacks.
QString listText(const GridField& field, const Variant& code) {
    const int wanted = V2I(code);
    for (const ListEntry& entry : field.list)
        if (!entry.value.isNothing() && V2I(entry.value) == wanted)
            return entry.text;
    return " ";
}

} // namespace

void StandCharacteristicsSheet(xlsx::Sheet& sheet, ValuationControl& control, TgxProgress& progress) {
    sheet.setShowZeros(false);
    control.ChangeLists(); // the code columns must know every code
    const GridTable& stands = control.stands();
    std::vector<size_t> exported;
    for (size_t index = 0; index < stands.fields.size(); ++index)
        if (stands.fields[index].shown)
            exported.push_back(index);
    const int columns = std::max(1, int(exported.size()));

    putText(sheet, 1, 1, "Характеристики выделов");
    sheet.format(Range::cell(1, 1), font(12, true));
    sheet.format({1, 1, 1, columns}, [](Style& style) { style.horizontal = Horizontal::CenterAcross; });
    for (int column = 1; column <= int(exported.size()); ++column) {
        const GridField& field = stands.fields[exported[size_t(column - 1)]];
        sheet.setColumnWidth(column, field.width);
        putText(sheet, 2, column, field.caption);
    }
    sheet.format({2, 1, 2, columns}, tableCell(9, true));

    progress.SetText({}, {}, "Описание выделов");
    progress.SetMax(qint64(stands.records.size()));
    int row = 3;
    for (size_t record = 0; record < stands.records.size(); ++record, ++row) {
        for (int column = 1; column <= int(exported.size()); ++column) {
            const size_t index = exported[size_t(column - 1)];
            const Variant& value = stands.value(record, index);
            if (value.isNothing())
                continue;
            const GridField& field = stands.fields[index];
            if (field.hasList)
                putText(sheet, row, column, listText(field, value));
            else if (value.isNumber())
                putNumber(sheet, row, column, V2D(value));
            else
                putText(sheet, row, column, V2S(value));
        }
        progress.Next();
    }
    sheet.format({3, 1, row, columns}, tableCell(9, false));
    sheet.drawBorders({2, 1, row - 1, columns});
    progress.SetMax(0);
}

} // namespace kivo::forest
