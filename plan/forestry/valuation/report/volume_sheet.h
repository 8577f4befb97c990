// The first sheet of the valuation report: volumes of the felled timber by category, tract, parcel, stand and species.
#pragma once

#include "framework/core/ui.h"
#include "plan/forestry/valuation/report/report_source.h"
#include "platform/office/xlsx/workbook.h"

namespace kivo::forest {

/// The sheet's name.
inline const QString volumeSheetName = "Сведения об V древесины";

/// Writes the title block and headings (rows 1 to 9), the body from row 10 when there is a control, and the borders
/// from row 8 to the last row written. Totals are formulas only; the sheet computes no sum itself. Gives the last
/// row written.
int writeVolumeSheet(xlsx::Sheet& sheet, const ReportSettings& settings, ValuationControl* control,
                     TgxProgress& progress);

} // namespace kivo::forest
