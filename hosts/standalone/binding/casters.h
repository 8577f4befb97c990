#pragma once

#pragma push_macro("slots")
#undef slots
#include <pybind11/pybind11.h>
#include <pybind11/stl.h>
#pragma pop_macro("slots")

#include "platform/map/model/table.h"

/// How our values look in Python: a text is a str, a point a pair, a box four numbers, a cell a plain value.
namespace pybind11::detail {

/// Carries `Ours` as the `Plain` type that pybind11 knows; `Caster` converts with toPlain and fromPlain.
template <typename Caster, typename Ours, typename Plain>
struct CastAs {
    PYBIND11_TYPE_CASTER(Ours, make_caster<Plain>::name);

    bool load(handle source, bool convert) {
        make_caster<Plain> plain;
        if (!plain.load(source, convert))
            return false;
        value = Caster::fromPlain(cast_op<Plain>(std::move(plain)));
        return true;
    }

    static handle cast(const Ours& ours, return_value_policy, handle parent) {
        return make_caster<Plain>::cast(Caster::toPlain(ours), return_value_policy::move, parent);
    }
};

template <>
struct type_caster<QString> : CastAs<type_caster<QString>, QString, std::string> {
    static std::string toPlain(const QString& text) { return text.toStdString(); }
    static QString fromPlain(const std::string& text) { return QString::fromStdString(text); }
};

template <>
struct type_caster<QPointF> : CastAs<type_caster<QPointF>, QPointF, std::pair<double, double>> {
    static std::pair<double, double> toPlain(QPointF point) { return {point.x(), point.y()}; }
    static QPointF fromPlain(std::pair<double, double> pair) { return {pair.first, pair.second}; }
};

template <>
struct type_caster<QPolygonF> : list_caster<QPolygonF, QPointF> {};

template <>
struct type_caster<kivo::gis::Box> : CastAs<type_caster<kivo::gis::Box>, kivo::gis::Box, std::array<double, 4>> {
    static std::array<double, 4> toPlain(const kivo::gis::Box& box) {
        return box.isEmpty() ? std::array<double, 4>{} : std::array{box.minX, box.minY, box.maxX, box.maxY};
    }
    static kivo::gis::Box fromPlain(const std::array<double, 4>& a) {
        return kivo::gis::Box::between({a[0], a[1]}, {a[2], a[3]});
    }
};

using PlainCell = std::variant<std::monostate, bool, qint64, double, QString>;

template <>
struct type_caster<kivo::Variant> : CastAs<type_caster<kivo::Variant>, kivo::Variant, PlainCell> {
    static PlainCell toPlain(const kivo::Variant& cell) {
        switch (cell.type()) {
        case kivo::VarType::Boolean:
            return kivo::V2B(cell);
        case kivo::VarType::Int64:
            return kivo::V2I64(cell);
        case kivo::VarType::Double:
            return kivo::V2D(cell);
        default:
            return cell.isNothing() ? PlainCell() : kivo::V2S(cell);
        }
    }
    static kivo::Variant fromPlain(const PlainCell& cell) {
        return std::visit(
            []<typename Value>(const Value& plain) {
                if constexpr (std::is_same_v<Value, std::monostate>)
                    return kivo::Variant::null();
                else
                    return kivo::Variant(plain);
            },
            cell);
    }
};

} // namespace pybind11::detail

namespace kivo::gis {

/// Coordinate systems, geometry, styles and tables.
void bindData(pybind11::module_& module);

} // namespace kivo::gis
