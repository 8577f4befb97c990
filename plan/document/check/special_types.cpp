#include "plan/document/check/check.h"

#include "framework/core/text.h"

#include <QRegularExpression>

namespace kivo {
namespace {

struct SpecialType {
    const char* name;
    bool (*isValid)(const QString& value);
};

/// District, area, kind of zone and its number, as "50.12.2.345". A new zone has no number yet.
bool isZoneAccountNumber(const QString& value) {
    static const QRegularExpression number(R"(^\d{1,2}\.\d{1,2}\.([0-3]|3\d)\.\d+\z)");
    return isBlank(value) || number.match(Trim(value)).hasMatch();
}

constexpr SpecialType specialTypes[] = {
    {"ZoneAccountNumber", isZoneAccountNumber},
    {"noEmpty", [](const QString& value) { return !isBlank(value); }},
};

} // namespace

bool TestSpecialType(const QString& value, const QString& pattern) {
    const QString name = textAfter(pattern, ":");
    for (const SpecialType& type : specialTypes)
        if (EqualText(name, type.name))
            return !type.isValid(value);
    return true;
}

} // namespace kivo
