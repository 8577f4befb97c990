#include "framework/core/numbers.h"
#include "framework/core/text.h"
#include "platform/map/model/operations.h"
#include "platform/mapbasic/session/evaluator.h"
#include "platform/mapbasic/statements/statements.h"

namespace kivo::mapbasic {
namespace {

using A = const Arguments&;

[[noreturn]] void unknownCode(A a, size_t index) {
    fail(Format("Неизвестный код запроса %d.", a[index].integer()));
}

QPointF pointAt(A a, size_t index) {
    return {a[index].number(), a[index + 1].number()};
}

Object made(A a, const gis::Geometry& geometry) {
    return {geometry, {}, a.session().coordSys};
}

/// The result has the first object's system and style.
template <gis::Geometry (*operation)(const gis::Geometry&, const gis::Geometry&)>
Value overlay(A a) {
    Object result = a.object(0);
    if (result.geometry.isEmpty())
        result.coordSys = a.object(1).coordSys;
    result.geometry = operation(result.geometry, geometryIn(a.object(1), result.coordSys));
    return result;
}

/// The object's own system, or for degrees a projection that is true around the object.
CoordSys planeFor(const Object& object) {
    if (!object.coordSys.isGeographic() || object.geometry.isEmpty())
        return object.coordSys;
    return CoordSys::fromClause(Format("8, 104, \"m\", %.1f, 0, 1, 0, 0", object.geometry.bounds().center().x()));
}

Value bufferOf(A a) {
    Object object = a.object(0);
    const CoordSys plane = planeFor(object);
    const double width = a[2].number() * metresIn(a[3].text()) / plane.metresPerUnit();
    const int segments = std::clamp((a[1].integer() + 3) / 4, 1, 125);
    object.geometry = geometryIn({gis::buffer(geometryIn(object, plane), width, segments), {}, plane}, object.coordSys);
    return object;
}

Value cartesianArea(A a) {
    const Object object = a.object(0);
    const QString unit = LowerCase(a[1].text());
    const double side = unit == "hectare" ? 100 : metresIn(unit.startsWith("sq ") ? unit.mid(3) : "sq " + unit);
    const CoordSys& current = a.session().coordSys;
    const CoordSys plane = current.isEarth() && !current.isGeographic() ? current : planeFor(object);
    return geometryIn(object, plane).area() * std::pow(plane.metresPerUnit() / side, 2);
}

/// Minimum x, minimum y, maximum x, maximum y.
double sideOf(const gis::Box& box, int index) {
    return std::array{box.minX, box.minY, box.maxX, box.maxY}[size_t(index)];
}

Value objectGeography(A a) {
    const int code = a[1].integer();
    if (code < 1 || code > 4)
        unknownCode(a, 1);
    const gis::Box box = geometryIn(a.object(0), a.session().coordSys).bounds();
    if (box.isEmpty())
        fail("Объект пуст.");
    return sideOf(box, code - 1);
}

Value tableInfo(A a) {
    const TablePtr table = a.evaluator.table(a.list[0]);
    switch (a[1].integer()) {
    case 1:
        return table->name;
    case 4:
        return table->data->columns().size();
    case 8:
        return table->data->rows().size();
    case 19:
        return table->data->path;
    case 20: // the smallest x and y of the table's objects, in its own system
    case 21: {
        std::optional<double> least;
        for (const gis::Row& row : table->data->rows())
            if (const gis::Box box = row.geometry.bounds(); !box.isEmpty())
                least = std::min(least.value_or(sideOf(box, a[1].integer() - 20)), sideOf(box, a[1].integer() - 20));
        if (!least)
            fail(Format("В таблице %s нет объектов.", table->name));
        return *least;
    }
    case 29:
        return table->data->coordSys().text();
    }
    unknownCode(a, 1);
}

Value endOfTable(A a) {
    const TablePtr table = a.evaluator.table(a.list[0]);
    return table->cursor >= table->data->rows().size();
}

Value windowId(A a) {
    const auto& windows = a.session().windows();
    const int number = a[0].integer();
    if (number < 0 || size_t(number) > windows.size())
        fail(Format("Нет окна с номером %d.", number));
    return number == 0 ? a.session().frontWindow().id() : windows[windows.size() - size_t(number)]->id();
}

Value windowInfo(A a) {
    const MapWindow& window = a.session().window(a[0].integer());
    switch (a[1].integer()) {
    case 1:
        return window.title();
    case 3:
        return 1; // a map window
    case 4:
        return window.viewport().size.width() * metresInPoint / a.session().paperUnit;
    case 5:
        return window.viewport().size.height() * metresInPoint / a.session().paperUnit;
    case 15:
        return Format("Map From Window %d", window.id());
    }
    unknownCode(a, 1);
}

Value mapperInfo(A a) {
    Session& session = a.session();
    MapWindow& window = session.window(a[0].integer());
    const gis::Viewport viewport = window.viewport();
    const int code = a[1].integer();
    if (code == 1)
        return viewport.widthInMetres() / session.distanceUnit;
    if (code == 2)
        return viewport.scale * session.paperUnit / session.distanceUnit;
    if (code == 3 || code == 4) {
        const QPointF centre = pointIn(viewport.center, viewport.coordSys, session.coordSys);
        return code == 3 ? centre.x() : centre.y();
    }
    if (code >= 5 && code <= 8) {
        const Object frame{gis::Geometry::rectangle(viewport.extent()), {}, viewport.coordSys};
        return sideOf(geometryIn(frame, session.coordSys).bounds(), code - 5);
    }
    if (code == 9)
        return window.layerCount();
    unknownCode(a, 1);
}

Value layerInfo(A a) {
    if (a[2].integer() != 1)
        unknownCode(a, 2);
    return a.session().window(a[0].integer()).layer(a[1].integer())->table()->name;
}

Value systemInfo(A a) {
    if (a[0].integer() == 3)
        return 1250; // the version whose language this is, times 100
    if (a[0].integer() == 9)
        return 0; // the handle of the main window; there is none
    unknownCode(a, 0);
}

Value makeFont(A a) {
    return gis::Font{a[0].text(), a[1].integer(), a[2].number(), a[3].integer(), a[4].integer()};
}

Value convertToRegion(A a) {
    Object object = a.object(0);
    object.geometry = gis::convertToRegion(object.geometry);
    return object;
}

template <typename Style>
Value makeStyle(A a) {
    return Style{a[0].integer(), a[1].integer(), a[2].integer()};
}

// clang-format off
const std::map<QString, Function> functions = {
    {"chr$",             {1, [](A a) -> Value { return QString(QChar(a[0].integer() & 0xffff)); }}},
    {"str$",             {1, [](A a) -> Value { return a[0].text(); }}},
    {"val",              {1, [](A a) -> Value { return StrToFloatDef(a[0].text(), 0); }}},
    {"instr",            {3, [](A a) -> Value {
                              return findText(a[1].text(), a[2].text(), std::max(a[0].integer(), 1) - 1) + 1; }}},
    {"pathtotablename$", {1, [](A a) -> Value { return tableNameOf(a[0].text()); }}},

    {"makepen",          {3, makeStyle<gis::Pen>}},
    {"makebrush",        {3, makeStyle<gis::Brush>}},
    {"makesymbol",       {3, makeStyle<gis::Symbol>}},
    {"makefont",         {5, makeFont}},

    {"createpoint",      {2, [](A a) -> Value { return made(a, gis::Geometry::point(pointAt(a, 0))); }}},
    {"createline",       {4, [](A a) -> Value {
                              return made(a, gis::Geometry::polyline(QVector{pointAt(a, 0), pointAt(a, 2)})); }}},
    {"converttoregion",  {1, convertToRegion}},
    {"combine",          {2, overlay<gis::combine>}},
    {"erase",            {2, overlay<gis::erase>}},
    {"overlap",          {2, overlay<gis::overlap>}},
    {"buffer",           {4, bufferOf}},
    {"cartesianarea",    {2, cartesianArea}},
    {"objectgeography",  {2, objectGeography}},

    {"numtables",        {0, [](A a) -> Value { return a.session().catalog.tables().size(); }}},
    {"tableinfo",        {2, tableInfo, true}},
    {"eot",              {1, endOfTable, true}},

    {"numwindows",       {0, [](A a) -> Value { return a.session().windows().size(); }}},
    {"frontwindow",      {0, [](A a) -> Value {
                              return a.session().windows().empty() ? 0 : a.session().frontWindow().id(); }}},
    {"windowid",         {1, windowId}},
    {"windowinfo",       {2, windowInfo}},
    {"mapperinfo",       {2, mapperInfo}},
    {"layerinfo",        {3, layerInfo}},
    {"systeminfo",       {1, systemInfo}},
};
// clang-format on

} // namespace

const Function& findFunction(const QString& name, size_t arity) {
    const auto found = functions.find(LowerCase(name));
    if (found == functions.end())
        fail(Format("Неизвестная функция %s.", name));
    if (found->second.arity != arity)
        fail(Format("Неверное число аргументов функции %s.", name));
    return found->second;
}

} // namespace kivo::mapbasic
