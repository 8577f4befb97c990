// The check's rules for forest documents. A rule is a function below, named in `rules`; it answers for the sections
// and lists that it knows and gives nothing for others.

#include "plan/document/check/rules.h"
#include "framework/core/text.h"
#include "plan/document/document.h"
#include "plan/document/grid_text/forest_user_checks.h"
#include "plan/document/lookup.h"

#include <QSet>

namespace kivo {
namespace {

QString forestUserFaults(const TComplexControl& section) {
    const Document& document = section.document();
    const QString& path = section.XSDPath;
    QString messages;
    if (path.contains("partner/signerData") && CheckForestUserAgent(document, path, messages))
        return "Ошибки в описании представителя лесопользователя" + messages;
    if (document.kind().forestry.developmentProject && path.contains("/forestDevelopmentProject/developer") &&
        CheckForestUserPartner(document, path, messages))
        return "Ошибки в описании организации разработчика" + messages;
    return {};
}

/// A project's location names one subforestry and tract; several go into rows of the outer table.
QString severalLocations(const Document& document, const ValueDescription& list, std::span<const TGridRecord> columns,
                         const std::vector<QStringList>& rows) {
    if (!EqualText(LastXPathPart(list.XSDPath), "/location") || !document.kind().forestry.developmentProject)
        return {};
    const auto indexOf = [&](const char* step) {
        const auto found =
            std::ranges::find_if(columns, [&](auto& c) { return EqualText(LastXPathPart(c.XSDPath), step); });
        return found == columns.end() ? -1 : found->index;
    };
    const int subforestry = indexOf("/subforestry");
    const int tract = indexOf("/tract");
    QSet<QString> locations;
    for (const QStringList& row : rows)
        if (!row.value(subforestry).isEmpty() && !row.value(tract).isEmpty())
            locations << UpperCase(row[subforestry] + '#' + row[tract]);
    if (locations.size() <= 1)
        return {};
    return Format("Строка %d. Указаны несколько разных участковых лесничеств и урочищ. Допустимо только одно."
                  " Разделите на несколько строк во внешней таблице.",
                  rows.size());
}

} // namespace

const FamilyCheck& forestryCheck() {
    static const FamilyCheck rules{.sectionFaults = forestUserFaults, .nestedListFault = severalLocations};
    return rules;
}

} // namespace kivo
