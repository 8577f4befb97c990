#pragma once

#include "platform/map/model/table.h"

namespace kivo::mapbasic {

/// A map object. It remembers its coordinate system, and is carried into another only when it has to be.
struct Object {
    gis::Geometry geometry;
    gis::Style style;
    CoordSys coordSys;
};

/// The value of an expression. A date is its text.
class Value {
public:
    template <typename T>
    requires(!std::is_same_v<std::decay_t<T>, Value>) Value(T value) {
        if constexpr (std::is_arithmetic_v<T> && !std::is_same_v<T, bool>)
            value_ = double(value);
        else
            value_ = std::move(value);
    }
    Value() = default;
    /// An empty cell is "", 0 or false, as its column's type has it.
    static Value ofCell(const Variant& cell, gis::Column::Type type);

    template <typename T>
    bool is() const {
        return std::holds_alternative<T>(value_);
    }
    template <typename T>
    const T& as() const {
        if (!is<T>())
            wrongType();
        return std::get<T>(value_);
    }
    bool hasTypeOf(const Value& other) const { return value_.index() == other.value_.index(); }

    /// Also of a logical value and of a text that is a number.
    double number() const;
    int integer() const;
    bool logical() const;
    /// What Eval and Str$ give.
    QString text() const;
    Variant toCell() const;

    /// Negative, 0 or positive. Texts compare in any letter case.
    int compare(const Value& other) const;

private:
    [[noreturn]] void wrongType() const;

    std::variant<double, bool, QString, Object, gis::Pen, gis::Brush, gis::Symbol, gis::Font> value_;
};

/// The object's geometry in another system; raises when it lies outside that system's domain.
gis::Geometry geometryIn(const Object& object, const CoordSys& coordSys);
QPointF pointIn(QPointF point, const CoordSys& from, const CoordSys& to);

} // namespace kivo::mapbasic
