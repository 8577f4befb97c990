#pragma once

#include "plan/print/context.h"

namespace kivo {

/// The three reports that print report rates: reproduction, protection and fire security of forests.
enum class ForestReportKind { Reproduction, Protection, FireSecurity };

/// "stReproduction", "stProtection", "stFireSecurity": every report rate of the report's type in the order of
/// "reportRate.xml", each with the rows that name it and those of its subordinate rates of the same unit, into the
/// table at the bookmark, which then joins the table in front of it. Raises when a classifier file is missing.
void FillForestReportTable(TObjPrint& print, ForestReportKind kind, const QString& bookmark, const QString& path);

} // namespace kivo
