#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>

#include <optional>
#include <variant>
#include <vector>

namespace kivo {

/// In the order of Variant's alternatives.
enum class VarType { Empty, Null, Missing, Boolean, Integer, Int64, Double, Currency, Date, Text, Bytes, Array };

/// Money in ten-thousandths.
struct Currency {
    qint64 scaled = 0;
    bool operator==(const Currency&) const = default;
};

/// A dynamically typed value. Unlike QVariant it tells Empty from Null and never finds "1" equal to 1.
class Variant {
public:
    using Array = std::vector<Variant>;

    Variant() = default;
    Variant(bool value) : value_(value) {}
    Variant(int value) : value_(value) {}
    Variant(qint64 value) : value_(value) {}
    Variant(double value) : value_(value) {}
    Variant(Currency value) : value_(value) {}
    Variant(const QDateTime& value) : value_(value) {}
    Variant(QString value) : value_(std::move(value)) {}
    Variant(const char* value) : value_(QString(value)) {}
    Variant(const void*) = delete; // would silently become a Boolean
    explicit Variant(QByteArray value) : value_(std::move(value)) {}
    explicit Variant(Array value) : value_(std::move(value)) {}
    static Variant null();
    /// A parameter that was left out.
    static Variant missing();

    VarType type() const { return static_cast<VarType>(value_.index()); }
    bool isEmpty() const { return type() == VarType::Empty; }
    bool isNull() const { return type() == VarType::Null; }
    /// Empty, Null or missing.
    bool isNothing() const { return type() <= VarType::Missing; }
    bool isText() const { return type() == VarType::Text; }
    bool isNumber() const { return type() >= VarType::Integer && type() <= VarType::Currency; }

    /// The value when it is held as a T, else nullptr.
    template <typename T>
    const T* get() const {
        return std::get_if<T>(&value_);
    }

    /// The same type and the same value; ValuesEqual compares numbers across types.
    bool operator==(const Variant&) const = default;

private:
    template <VarType>
    struct Tag {
        bool operator==(const Tag&) const = default;
    };
    std::variant<Tag<VarType::Empty>, Tag<VarType::Null>, Tag<VarType::Missing>, bool, int, qint64, double, Currency,
                 QDateTime, QString, QByteArray, Array>
        value_;
};

// Nothing and blank text give "", 0 and false. A text that is no number raises EConvertError, except in V2B.
QString V2S(const Variant& value);
/// Wants integer text; rounds a double half to even.
int V2I(const Variant& value);
qint64 V2I64(const Variant& value);
double V2D(const Variant& value);
/// A date and time, or a text that parses as one; raises EConvertError otherwise. Nothing gives an invalid moment.
QDateTime VarToDateTime(const Variant& value);
/// "true" in any letter case and numbers other than 0; everything else is false.
bool V2B(const Variant& value);

/// The value as that type; raises EConvertError when it does not convert.
Variant VarAsType(const Variant& value, VarType type);
/// ... or the value unchanged.
Variant TryVarAsType(const Variant& value, VarType type);
bool VarIsType3(const Variant& value, std::initializer_list<VarType> types);
/// A text that is not empty, or a number above zero.
bool VarHasValue(const Variant& value);
/// Numbers by value, texts exactly, Null equal to Null.
bool ValuesEqual(const Variant& a, const Variant& b);

/// The display text: "Empty", "Null", "[0.a,1.b]" or the value. Never raises.
QString Str(const Variant& value);
/// Str, in quotes when the value is text.
QString Strq(const Variant& value, QChar quote);
/// Str, always in single quotes.
QString StrqFix(const Variant& value);
/// "NAME=VALUE" in upper case.
QString NameValueStr(const QString& name, const Variant& value, QChar quote);
/// Sixteen bytes as the GUID they encode; anything else as Str.
QString VariantToGUIDStr(const Variant& value);

} // namespace kivo
