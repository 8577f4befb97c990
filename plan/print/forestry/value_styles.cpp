// The value styles ("StyleSource" of a bookmark) of forest documents. A style is one row of `styles`: its name and
// what it makes of the bookmark's value (see BookmarkJob). Keep the rows of one document kind in one block, so that
// several can be added at once.

#include "plan/print/forestry/disposition.h"
#include "plan/print/styles.h"

namespace kivo {

std::span<const PrintValueStyle> forestryValueStyles() {
    static const std::vector<PrintValueStyle> styles = {
        // Forest development projects.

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
