#include "plan/forestry/inventory/units.h"

#include "framework/core/errors.h"
#include "framework/core/numbers.h"
#include "framework/core/text.h"

namespace kivo::forest {

QString TaxationUnit::trimmed(const QString& column) const {
    return Trim(text(column));
}

int TaxationUnit::integer(const QString& column) const {
    const QString value = text(column);
    if (isBlank(value))
        return 0;
    if (const std::optional<int> number = TryStrToInt(value))
        return *number;
    // A whole number that the layer keeps as a decimal one ("12.0") is still whole.
    if (const std::optional<double> number = TryStrToFloat(value); number && *number == qint64(*number))
        return int(*number);
    throw EgxCommonException(Format("Слой \"%s\", выдел %s, колонка \"%s\": не целое число (%s).", source_.layerName(),
                                    hasColumn(unitField::unit) ? trimmed(unitField::unit) : "?", column, value));
}

int TaxationUnit::integerOr0(const QString& column) const {
    if (!hasColumn(column))
        return 0;
    return TryStrToInt(trimmed(column)).value_or(0);
}

double TaxationUnit::number(const QString& column) const {
    return TryStrToFloat(trimmed(column)).value_or(0);
}

} // namespace kivo::forest
