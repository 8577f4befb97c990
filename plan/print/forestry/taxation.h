#pragma once

#include "plan/print/context.h"

namespace kivo {

/// "stTol": the taxation description of a cutting area's allotments, a line for each tree item, into the one-row
/// table `table`, which then joins the table of headings in front of it. In a per-quarter run only the quarter's
/// allotments are printed, and the quarter is written at "Квартал1".
void FillTaxationTable(TObjPrint& print, docx::Table table, const QString& path);

/// How often `character` occurs in the text.
int CharCount(const QString& text, QChar character);

} // namespace kivo
