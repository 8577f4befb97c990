// The valuation report: the command "Вывод формы в MS Excel" of the valuation document, from start to finish.
#pragma once

#include "framework/core/ui.h"
#include "plan/forestry/valuation/report/report_source.h"
#include "platform/office/xlsx/workbook.h"

#include <optional>

namespace kivo {
class Document;
}

namespace kivo::forest {

/// The names of the first and the third sheet.
inline const QString volumeSheetName = "Сведения об V древесины";
inline const QString characteristicsSheetName = "Характеристики выделов";

/// The first sheet: volumes of the felled timber by category, tract, parcel, stand and species. Writes the title block
/// and headings (rows 1 to 9), the body from row 10 when there is a control, and the borders from row 8 to the last
/// row written. Totals are formulas only; the sheet computes no sum itself. Gives the last row written.
int writeVolumeSheet(xlsx::Sheet& sheet, const ReportSettings& settings, ValuationControl* control,
                     TgxProgress& progress);

/// The sheet "Характеристики выделов": one row a stand and one column a shown field of the stand table, with the
/// captions and widths of the control's grid. A code column shows the text of its list entry (a blank for a code the
/// list lacks); a Null leaves its cell empty.
void StandCharacteristicsSheet(xlsx::Sheet& sheet, ValuationControl& control, TgxProgress& progress);

/// The report's file in the work folder; a numbered name takes its place when it exists.
inline const QString reportFileName = "Отчет МДО.xlsx";

/// The three sheets in the order they are written: volumes, "МДО", stand characteristics. Without a control the
/// first sheet alone, with its title block, headings and borders.
xlsx::Workbook buildValuationReport(const ReportSettings& settings, ValuationControl* control, TgxProgress& progress);

/// One run of the report. Refuses outside MapInfo, whose classifier tables the look-ups read; writes the workbook
/// under a progress window, saves it in the work folder and has it opened. A cancelled or failed run saves nothing
/// and shows nothing; the control's grid is attached again on every exit. Gives the saved file, empty when refused.
QString MdoExcelReport(const ReportSettings& settings, ValuationControl* control, const QString& workFolder, Ui& ui);

/// The flags, title texts and parcels of the valuation document.
ReportSettings reportSettings(const Document& document);

/// The print command of the valuation mode: the report for 0, nothing for any other kind.
void PrintMdo(int kind, const Document& document, ValuationControl* control, Ui& ui);

// The sheet "МДО": volumes by assortment, prices and sums, per target-use group, taxation category and species.

inline const QString assortmentSheetName = "МДО";

/// A species of a taxation category, its volumes summed over the stands counted and its prices from the first row.
struct TPoroda {
    QString poroda;
    double krup = 0, sred = 0, melk = 0, drova = 0, othody = 0;
    double pkrup = 0, psred = 0, pmelk = 0, pdrova = 0;
};

struct TRazryad {
    int Les_tax = 0;
    std::vector<TPoroda> arPor;
};

struct TCelIsp {
    int Target_use_id = 0;
    int Cat_protect_id = 0; ///< of the stand that made the group
    std::vector<TRazryad> arRazr;
};

/// Sums the first-storey species rows of the stands with a composition and a positive timber stock into groups by
/// target use (protective, exploitable or reserve, and the protective forests by category when grouped so),
/// taxation categories and species; all stands, or those of one parcel. Entries come in order of first appearance.
std::vector<TCelIsp> groupAssortments(const GridTable& stands, const GridTable& species, bool groupCategoryProtect,
                                      std::optional<int> parcel, TgxProgress& progress);

/// The printing order: taxation categories by number, species by their classifier id (-1, first, for a code that
/// it lacks); ties keep the order of appearance.
void sortForPrinting(std::vector<TCelIsp>& groups, ValuationControl& control);

/// Writes the sheet, one block for all stands or one a parcel.
void MdoAssortmentSheet(xlsx::Sheet& sheet, const ReportSettings& settings, ValuationControl& control,
                        TgxProgress& progress);

// Small writers shared by the report's sheets: typed cells and the fonts of the report.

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
