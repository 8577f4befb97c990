// The valuation report: the command "Вывод формы в MS Excel" of the valuation document, from start to finish.
#pragma once

#include "framework/core/ui.h"
#include "plan/forestry/valuation/report/report_source.h"
#include "platform/office/xlsx/workbook.h"

namespace kivo {
class Document;
}

namespace kivo::forest {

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

} // namespace kivo::forest
