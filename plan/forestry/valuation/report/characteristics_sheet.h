// The sheet "Характеристики выделов": every stand with the columns, captions, widths and texts of the control's grid.
#pragma once

#include "framework/core/ui.h"
#include "plan/forestry/valuation/report/report_source.h"
#include "platform/office/xlsx/workbook.h"

namespace kivo::forest {

inline const QString characteristicsSheetName = "Характеристики выделов";

/// Writes one row a stand and one column a shown field of the stand table. A code column shows the text of its list
/// entry (a blank for a code the list lacks); a Null leaves its cell empty.
void StandCharacteristicsSheet(xlsx::Sheet& sheet, ValuationControl& control, TgxProgress& progress);

} // namespace kivo::forest
