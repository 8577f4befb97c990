#include "plan/forestry/import/stand_descriptors.h"

#include "framework/core/numbers.h"
#include "framework/core/text.h"

namespace kivo::forest {
namespace {

/// "АА" (two Cyrillic letters) is how the inventory writes no species.
QString speciesCode(const QString& code) {
    const QString trimmed = code.trimmed();
    return trimmed == "АА" ? QString("000000") : trimmed;
}

} // namespace

bool isValidSpeciesCode(const QString& code) {
    const QString trimmed = speciesCode(code);
    return !trimmed.isEmpty() && trimmed != "000000";
}

ForestCategory forestCategory(const QString& code) {
    const int value = TryStrToInt(code.trimmed()).value_or(200000);
    if (value >= 100001 && value <= 199999)
        return {"1=Защитные леса", 100000, true};
    if (value == 305000)
        return {"3=Резервные леса", 300000, false};
    return {"2=Эксплуатационные леса", 200000, false};
}

QString UnitComposition(std::span<const StandElement> elements, const QString& landCategory) {
    QString formula;
    for (const StandElement& element : elements) {
        const QString tier = element.tier.trimmed();
        if (!CText(tier, {"1", "2", "9"}) || !isValidSpeciesCode(element.species))
            continue;
        if (element.share > 0 && tier != "9")
            formula += QString::number(element.share) + element.species;
        else
            formula += (formula.isEmpty() ? "" : "+") + speciesCode(element.species);
    }
    const QString zk = landCategory.trimmed();
    if (zk == "1108")
        formula += "/л/к";
    else if (zk == "1201")
        formula += "/н/к";
    return formula;
}

} // namespace kivo::forest
