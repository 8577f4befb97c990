// The cadastral documents' value styles of bookmarks. A style is one row of `styles`.

#include "framework/core/numbers.h"
#include "framework/core/text.h"
#include "plan/print/cadastral/family.h"
#include "plan/print/content/party_texts.h"
#include "plan/print/styles.h"
#include "plan/print/tables/search_values.h"

#include <cmath>

namespace kivo {
namespace {

/// "stAreaDifference" at the registered area ("…/AreaInGKN"): how far the measured area of the same parcel
/// ("…/Area/Area", a field or a table's first row) is from it, as the registry's file states it.
std::optional<QString> areaDifference(const BookmarkJob& job) {
    const QString parcel = job.source.left(job.source.lastIndexOf('/'));
    const std::optional<double> measured = TryStrToFloat(Trim(sourceValue(job.print.form, parcel + "/Area/Area")));
    const std::optional<double> registered = TryStrToFloat(Trim(job.value));
    // Rounded, or 1500.1 less 1500 would come out as 0.0999999999999091.
    return measured && registered ? plainDecimal(roundDecimals(std::abs(*measured - *registered), 6)) : QString();
}

/// "stRecordMacro": the macro of a printed record's table ("TableSource" and "XSDPath" of the bookmark), for a record
/// that the template prints at bookmarks, such as the only parcel that a plan refines.
std::optional<QString> recordMacro(const BookmarkJob& job) {
    SearchColumn column;
    column.read(job.element);
    return recordValue(job.print.form, column);
}

} // namespace

std::span<const PrintValueStyle> cadastralValueStyles() {
    static const std::vector<PrintValueStyle> styles = {
        {"stAreaDifference", areaDifference},
        {"stRecordMacro", recordMacro},
    };
    return styles;
}

} // namespace kivo
