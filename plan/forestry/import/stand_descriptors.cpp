#include "plan/forestry/import/stand_descriptors.h"

#include "framework/core/numbers.h"
#include "framework/core/text.h"
#include "plan/forestry/session/session.h"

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
    return formula + landCategorySuffix(landCategory);
}

QString landCategorySuffix(const QString& landCategory) {
    const QString zk = landCategory.trimmed();
    if (zk == "1108")
        return "/л/к";
    if (zk == "1201")
        return "/н/к";
    return {};
}

QString TierComposition(std::span<const StandElement> elements, const QString& tier, const QString& landCategory) {
    const QString code = tier.trimmed();
    const QString prefix = CText(code, {"1", "2", "3"}) ? QString() : LayerNameByCode(code) + " ";
    QString formula;
    for (const StandElement& element : elements) {
        if (!EqualText(element.tier.trimmed(), code) || !isValidSpeciesCode(element.species))
            continue;
        if (element.share > 0) {
            if (formula.isEmpty())
                formula = prefix;
            formula += QString::number(element.share) + element.species;
        } else {
            formula += (formula.isEmpty() ? prefix : QString("+")) + speciesCode(element.species);
        }
    }
    return formula + landCategorySuffix(landCategory);
}

int BonitetClassNumber(const QString& text) {
    for (int number = 1; number <= 5; ++number)
        if (CText(text, QString::number(number)))
            return number;
    if (EqualText(text, "5А"))
        return 6;
    if (EqualText(text, "5Б"))
        return 7;
    return 0;
}

} // namespace kivo::forest
