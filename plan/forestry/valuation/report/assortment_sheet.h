// The sheet "МДО": volumes by assortment, prices and sums, per target-use group, taxation category and species.
#pragma once

#include "framework/core/ui.h"
#include "plan/forestry/valuation/report/report_source.h"
#include "platform/office/xlsx/workbook.h"

#include <optional>

namespace kivo::forest {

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

} // namespace kivo::forest
