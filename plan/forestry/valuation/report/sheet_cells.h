// Small writers shared by the report's sheets: typed cells and the fonts of the report.
#pragma once

#include "plan/forestry/valuation/report/report_source.h"
#include "platform/office/xlsx/workbook.h"

namespace kivo::forest {

/// The spreadsheet's own name of the font of the report's tables.
inline const QString reportFontName = "Times New Roman";

/// A value that a spreadsheet would take for a number when typed, as a number cell; text from the document or the
/// tables is passed to putText instead, so that it stays as it is.
inline void putNumber(xlsx::Sheet& sheet, int row, int column, double value) {
    sheet.setValue(row, column, value);
}
inline void putText(xlsx::Sheet& sheet, int row, int column, const QString& text) {
    sheet.setValue(row, column, text);
}

/// A font of the report with the given size and weight.
inline auto font(double size, bool bold, bool italic = false) {
    return [=](xlsx::Style& style) {
        style.fontName = reportFontName;
        style.fontSize = size;
        style.bold = bold;
        style.italic = italic;
    };
}

/// The format of the report's table cells: the font, wrapped, centred both ways.
inline auto tableCell(double size, bool bold, bool italic = false) {
    return [=](xlsx::Style& style) {
        font(size, bold, italic)(style);
        style.wrap = true;
        style.horizontal = xlsx::Horizontal::Center;
        style.vertical = xlsx::Vertical::Center;
    };
}

/// The group of a target use: every code but the protective and the exploitable ones is a reserve.
inline int useGroup(int targetUse) {
    return targetUse == protectiveForests || targetUse == exploitableForests ? targetUse : reserveForests;
}

/// Whether a flag of the document's title is on: its value is "true" in any case of the Latin letters.
bool flagIsOn(const QString& value);

/// The record numbers of the species table by the `Lots_Id` of their stand, in table order; made once a run.
std::unordered_map<int, std::vector<size_t>> speciesByStand(const GridTable& species);

} // namespace kivo::forest
