#include "framework/core/variant.h"

#include "framework/core/dates.h"
#include "framework/core/errors.h"
#include "framework/core/numbers.h"
#include "framework/core/quoting.h"
#include "framework/core/text.h"

#include <QUuid>

#include <algorithm>
#include <limits>

namespace kivo {
namespace {

constexpr double currencyScale = 10'000;

[[noreturn]] void failConverting() {
    throw EConvertError("Недопустимое преобразование типа значения.");
}

bool isBlankValue(const Variant& value) {
    return value.isNothing() || (value.isText() && isBlank(*value.get<QString>()));
}

/// Nothing for a value that has no Boolean meaning.
std::optional<bool> truthOf(const Variant& value) {
    if (const bool* flag = value.get<bool>())
        return *flag;
    if (isBlankValue(value))
        return false;
    if (value.isNumber())
        return V2D(value) != 0;
    if (const QString* text = value.get<QString>()) {
        if (const QString word = Trim(*text); EqualText(word, "true") || EqualText(word, "false"))
            return EqualText(word, "true");
        if (const auto number = TryStrToFloat(*text))
            return *number != 0;
    }
    return std::nullopt;
}

QDateTime dateOf(const Variant& value) {
    const QDateTime date = value.isText() ? parseDateTime(V2S(value)) : fromDayNumber(V2D(value));
    if (!date.isValid())
        throw EConvertError(Format("Значение \"%s\" не является датой.", V2S(value)));
    return date;
}

} // namespace

Variant Variant::null() {
    Variant result;
    result.value_ = Tag<VarType::Null>();
    return result;
}

Variant Variant::missing() {
    Variant result;
    result.value_ = Tag<VarType::Missing>();
    return result;
}

QDateTime VarToDateTime(const Variant& value) {
    if (value.isNothing())
        return {};
    return *VarAsType(value, VarType::Date).get<QDateTime>();
}

QString V2S(const Variant& value) {
    switch (value.type()) {
    case VarType::Text:
        return *value.get<QString>();
    case VarType::Boolean:
        return *value.get<bool>() ? "True" : "False";
    case VarType::Integer:
    case VarType::Int64:
        return QString::number(V2I64(value));
    case VarType::Double:
    case VarType::Currency:
        return FloatToStr(V2D(value));
    case VarType::Date:
        return DateTimeToStr(*value.get<QDateTime>());
    case VarType::Bytes:
        return fromAnsi(*value.get<QByteArray>());
    case VarType::Array:
        failConverting();
    default:
        return {};
    }
}

qint64 V2I64(const Variant& value) {
    if (const int* number = value.get<int>())
        return *number;
    if (const qint64* number = value.get<qint64>())
        return *number;
    if (!value.isText() || isBlankValue(value))
        return Round(V2D(value));
    const auto number = TryStrToInt64(V2S(value));
    return number ? *number : StrToInt(V2S(value));
}

int V2I(const Variant& value) {
    const qint64 number = V2I64(value);
    if (!std::in_range<int>(number))
        throw EConvertError(Format("Число %d слишком велико.", number));
    return static_cast<int>(number);
}

double V2D(const Variant& value) {
    if (isBlankValue(value))
        return 0;
    switch (value.type()) {
    case VarType::Text:
        return StrToFloat(*value.get<QString>());
    case VarType::Boolean:
        return *value.get<bool>() ? -1 : 0; // the number of True in stored settings
    case VarType::Integer:
    case VarType::Int64:
        return static_cast<double>(V2I64(value));
    case VarType::Double:
        return *value.get<double>();
    case VarType::Currency:
        return static_cast<double>(value.get<Currency>()->scaled) / currencyScale;
    case VarType::Date:
        return toDayNumber(*value.get<QDateTime>());
    default:
        failConverting();
    }
}

bool V2B(const Variant& value) {
    return truthOf(value).value_or(false);
}

Variant VarAsType(const Variant& value, VarType type) {
    if (value.type() == type)
        return value;
    if (value.isNull() || (value.isText() && isBlankValue(value) && type != VarType::Bytes))
        failConverting();
    switch (type) {
    case VarType::Boolean:
        if (const auto truth = truthOf(value))
            return *truth;
        failConverting();
    case VarType::Integer:
        return V2I(value);
    case VarType::Int64:
        return V2I64(value);
    case VarType::Double:
        return V2D(value);
    case VarType::Currency:
        return Currency{Round(V2D(value) * currencyScale)};
    case VarType::Date:
        return dateOf(value);
    case VarType::Text:
        return V2S(value);
    case VarType::Bytes:
        return Variant(toAnsi(V2S(value)));
    default:
        failConverting();
    }
}

Variant TryVarAsType(const Variant& value, VarType type) {
    try {
        return VarAsType(value, type);
    } catch (const EConvertError&) {
        return value;
    }
}

bool VarIsType3(const Variant& value, std::initializer_list<VarType> types) {
    return std::ranges::count(types, value.type()) > 0;
}

bool VarHasValue(const Variant& value) {
    if (const QString* text = value.get<QString>())
        return !text->isEmpty();
    return (value.isNumber() || value.type() == VarType::Date) && V2D(value) > 0;
}

bool ValuesEqual(const Variant& a, const Variant& b) {
    if (a.type() != b.type() && a.isNumber() && b.isNumber())
        return V2D(a) == V2D(b);
    return a == b;
}

QString Str(const Variant& value) {
    if (value.isNothing())
        return value.isNull() ? "Null" : "Empty";
    const auto* array = value.get<Variant::Array>();
    if (!array)
        return V2S(value);
    QStringList items;
    for (const Variant& item : *array)
        items << Format("%d.%s", items.size(), Str(item));
    return '[' + items.join(',') + ']';
}

QString Strq(const Variant& value, QChar quote) {
    return value.isText() ? quotedText(Str(value), quote) : Str(value);
}

QString StrqFix(const Variant& value) {
    return quotedText(Str(value), '\'');
}

QString NameValueStr(const QString& name, const Variant& value, QChar quote) {
    return UCase(name + '=' + Strq(value, quote));
}

QString VariantToGUIDStr(const Variant& value) {
    const QByteArray* stored = value.get<QByteArray>();
    if (!stored || stored->size() != 16)
        return Str(value);
    // The first three groups are stored least significant byte first.
    QByteArray bytes = *stored;
    for (const auto& [from, to] : {std::pair(0, 4), std::pair(4, 6), std::pair(6, 8)})
        std::reverse(bytes.begin() + from, bytes.begin() + to);
    return QUuid::fromRfc4122(bytes).toString().toUpper();
}

} // namespace kivo
