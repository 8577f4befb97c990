#include "platform/mapbasic/language/value.h"

#include "framework/core/numbers.h"
#include "framework/core/text.h"
#include "platform/map/model/operations.h"
#include "platform/mapbasic/language/tokens.h"

namespace kivo::mapbasic {
namespace {

QString kindName(const gis::Geometry& geometry) {
    static const char* const names[] = {"", "Point", "Line", "Polyline", "Region", "Text", "Collection"};
    return geometry.isEmpty() ? "" : names[int(geometry.kind())];
}

/// Setting a transformation up takes milliseconds, and a query asks for the same one in every row.
Reprojection reprojection(const CoordSys& from, const CoordSys& to) {
    struct Known {
        CoordSys from, to;
        Reprojection reprojection;
    };
    // Never destroyed: PROJ may be gone by the time statics are.
    static auto& known = *new std::vector<Known>;
    for (const Known& entry : known) {
        if (entry.from == from && entry.to == to)
            return entry.reprojection;
    }
    if (known.size() == 16)
        known.erase(known.begin());
    known.push_back({from, to, Reprojection(from, to)});
    return known.back().reprojection;
}

} // namespace

Value Value::ofCell(const Variant& cell, gis::Column::Type type) {
    if (type == gis::Column::Type::Text || type == gis::Column::Type::Date)
        return V2S(cell);
    return type == gis::Column::Type::Logical ? Value(V2B(cell)) : Value(V2D(cell));
}

double Value::number() const {
    if (is<bool>())
        return as<bool>();
    if (is<QString>()) {
        if (const auto parsed = TryStrToFloat(as<QString>()))
            return *parsed;
    }
    return as<double>();
}

int Value::integer() const {
    if (!(std::abs(number()) <= std::numeric_limits<int>::max()))
        fail(Format("Число %s слишком велико.", text()));
    return int(std::lround(number()));
}

bool Value::logical() const {
    return is<Object>() ? !as<Object>().geometry.isEmpty() : number() != 0;
}

QString Value::text() const {
    if (is<QString>())
        return as<QString>();
    if (is<double>())
        return plainDecimal(as<double>());
    if (is<bool>())
        return as<bool>() ? "T" : "F";
    if (is<Object>())
        return kindName(as<Object>().geometry);
    gis::Style style;
    if (is<gis::Pen>())
        style.pen = as<gis::Pen>();
    else if (is<gis::Brush>())
        style.brush = as<gis::Brush>();
    else if (is<gis::Symbol>())
        style.symbol = as<gis::Symbol>();
    else
        style.font = as<gis::Font>();
    return style.toMapInfo();
}

Variant Value::toCell() const {
    if (is<bool>())
        return as<bool>();
    return is<double>() ? Variant(as<double>()) : Variant(as<QString>());
}

int Value::compare(const Value& other) const {
    if (is<QString>() && other.is<QString>())
        return as<QString>().compare(other.as<QString>(), Qt::CaseInsensitive);
    return int(number() > other.number()) - int(number() < other.number());
}

void Value::wrongType() const {
    fail(Format("Значение [%s] имеет неподходящий тип.", text()));
}

gis::Geometry geometryIn(const Object& object, const CoordSys& coordSys) {
    if (object.geometry.isEmpty() || object.coordSys == coordSys)
        return object.geometry;
    gis::Geometry geometry = gis::reprojected(object.geometry, reprojection(object.coordSys, coordSys));
    if (geometry.isEmpty())
        fail("Объект лежит за пределами системы координат.");
    return geometry;
}

QPointF pointIn(QPointF point, const CoordSys& from, const CoordSys& to) {
    return geometryIn({gis::Geometry::point(point), {}, from}, to).bounds().center();
}

} // namespace kivo::mapbasic
