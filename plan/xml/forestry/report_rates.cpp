#include "plan/xml/forestry/report_rates.h"

#include "framework/core/errors.h"
#include "framework/core/files.h"
#include "framework/core/paths.h"
#include "framework/core/text.h"
#include "plan/document/description/storage.h"

namespace kivo::forest {
namespace {

/// Ids are compared as the forms compare names: Latin letters in any case.
QString key(const QString& id) {
    return UpperCase(id);
}

XmlDocument readClassifier(const QString& path) {
    if (!FileExists(path))
        throw EgxException(Format("Не найден файл классификатора \"%s\". XML не сформирован.", path));
    try {
        return XmlDocument::load(path);
    } catch (const EgxException& error) {
        throw EgxException(
            Format("Файл классификатора \"%s\" поврежден. XML не сформирован.\n%s", path, error.message()));
    }
}

} // namespace

void ReportRates::load(const TStorage& description) {
    const XmlDocument rates = readClassifier(resolvePath(description.XSDPath, "../../reportRate.xml"));
    const XmlDocument units = readClassifier(resolvePath(description.XSDPath, "../../unitType.xml"));
    for (const XmlNode& row : childrenNamed(units.root(), "Row"))
        if (!units_.contains(key(row.attr("id"))))
            units_.insert(key(row.attr("id")), {row.attr("name"), row.attr("abbreviation")});
    for (const XmlNode& row : childrenNamed(rates.root(), "Row")) {
        const QString id = key(row.attr("id"));
        if (rates_.contains(id))
            continue;
        ReportRate rate{row.attr("np"), row.attr("unitTypeId"), {}, {}, row.attr("codeLine")};
        if (const auto unit = units_.constFind(key(rate.unitTypeId)); unit != units_.constEnd()) {
            rate.unitName = unit->name;
            rate.unitAbbreviation = unit->abbr;
        }
        rates_.insert(id, rate);
    }
    loaded_ = true;
}

ReportRate ReportRates::FindReportRate(const QString& id) const {
    return rates_.value(key(id));
}

const ReportRates& reportRates(TObjXML& run) {
    ReportRates& rates = run.runState<ReportRates>();
    if (!rates.isLoaded())
        rates.load(run.document.description());
    return rates;
}

} // namespace kivo::forest
