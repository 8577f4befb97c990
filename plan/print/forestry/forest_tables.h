#pragma once

#include "plan/print/context.h"

// The forest tables of a development project, built from a one-row table: the stands by forest category and species
// group, and the planned wood harvesting by purpose of cutting.

namespace kivo {

/// "stForestList": the stands in groups by forest category and species group, with their totals, area-weighted
/// means and compositions, then by species group alone with the grand total.
void FillForestCategoryTable(TObjPrint& print, const QString& bookmark, const QString& path);
/// "stvolumeCuttingsWood": areas and volumes summed by category, purpose of cutting and species group, then by
/// purpose and group over all categories.
void FillForestCuttingTable(TObjPrint& print, const QString& bookmark, const QString& path);

/// The texts and pictures that the user put before and after a project's table section, at "<bookmark>_b" and
/// "<bookmark>_a"; pictures only from the work folder.
void InsertTableContent(TObjPrint& print, const QString& bookmark, const QString& path);
/// Joins the table that holds the bookmark to the table in front of it.
void JoinWithPreviousTable(TObjPrint& print, const QString& bookmark);

} // namespace kivo
