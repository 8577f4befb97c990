#pragma once

#include "plan/print/context.h"

namespace kivo {

/// "stReproduction", "stProtection", "stFireSecurity": every report rate of the type of the report whose root the
/// path begins with (its row of `forestKinds()`), in the order of "reportRate.xml", each with the rows that name it
/// and those of its subordinate rates of the same unit, into the table at the bookmark, which then joins the table in
/// front of it. Nothing for a path of no report of rates. Raises when a classifier file is missing.
void FillForestReportTable(TObjPrint& print, const QString& bookmark, const QString& path);

} // namespace kivo
