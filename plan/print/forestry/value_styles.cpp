// The value styles ("StyleSource" of a bookmark) of forest documents. A style is one row of `styles`: its name and
// what it makes of the bookmark's value (see BookmarkJob). Keep the rows of one document kind in one block, so that
// several can be added at once.

#include "plan/print/forestry/disposition.h"
#include "plan/print/forestry/family.h"
#include "plan/print/forestry/forest_tables.h"
#include "plan/print/forestry/reports.h"
#include "plan/print/forestry/taxation.h"
#include "plan/print/forestry/texts.h"
#include "plan/print/styles.h"

namespace kivo {

namespace {

/// A text made of the table section at the bookmark's "Source"; nothing without such a control.
ValueStyle bySource(QString (*compose)(const Document&, const QString&)) {
    return [compose](const BookmarkJob& job) -> std::optional<QString> {
        if (!job.print.form.ControlByXSDPath(job.source))
            return QString();
        return compose(job.print.form, job.source);
    };
}

ValueStyle tableFilling(void (*fill)(TObjPrint&, const QString&, const QString&)) {
    return [fill](const BookmarkJob& job) -> std::optional<QString> {
        fill(job.print, job.markName, job.source);
        return std::nullopt;
    };
}

} // namespace

std::span<const PrintValueStyle> forestryValueStyles() {
    static const std::vector<PrintValueStyle> styles = {
        // Forest development projects.
        {"stForestList", tableFilling(FillForestCategoryTable)},
        {"stvolumeCuttingsWood", tableFilling(FillForestCuttingTable)},

        // Any forest document.
        {"stSelectSectionText",
         [](const BookmarkJob& job) -> std::optional<QString> {
             return SelectSectionText(job.print.form, job.source, GetAttrText(job.element, "Prefix"));
         }},
        {"stSigner", bySource(SignerText)},
        {"stForestDoc", bySource(ForestDocText)},
        {"stForestPlace", bySource(ForestPlaceText)},
        {"stIntroduction",
         [](const BookmarkJob& job) -> std::optional<QString> {
             InsertIntroduction(job.print, job.markName, job.source);
             return std::nullopt;
         }},

        // Reports of report rates.
        {"stReproduction", tableFilling(FillForestReportTable)},
        {"stProtection", tableFilling(FillForestReportTable)},
        {"stFireSecurity", tableFilling(FillForestReportTable)},

        // Cutting-area descriptions.
        {"stTol",
         [](const BookmarkJob& job) -> std::optional<QString> {
             if (job.print.word().bookmark(job.markName).inTable())
                 FillTaxationTable(job.print, job.print.word().bookmark(job.markName).table(), job.source);
             return std::nullopt;
         }},

        // Forest declarations and reports.
        {"stTableDisposition",
         [](const BookmarkJob& job) -> std::optional<QString> {
             fillDispositionTables(job);
             return std::nullopt;
         }},
    };
    return styles;
}

} // namespace kivo
