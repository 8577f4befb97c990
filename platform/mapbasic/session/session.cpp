#include "platform/mapbasic/session/session.h"

#include "framework/core/text.h"
#include "platform/mapbasic/session/evaluator.h"
#include "platform/mapbasic/statements/statements.h"

namespace kivo::mapbasic {

Variable::Variable(const QString& type) {
    static const std::map<QString, Value> blanks = {
        {"integer", 0},        {"smallint", 0},           {"float", 0},        {"logical", false},
        {"string", QString()}, {"object", Object()},      {"pen", gis::Pen()}, {"brush", gis::Brush()},
        {"font", gis::Font()}, {"symbol", gis::Symbol()},
    };
    const auto found = blanks.find(LowerCase(type));
    if (found == blanks.end())
        fail(Format("Неизвестный тип %s.", type));
    value_ = found->second;
    whole_ = CText(type, {"Integer", "SmallInt"});
}

const Value& Variable::value() {
    if (nodes_) {
        Object object = value_.as<Object>();
        object.geometry = gis::Geometry::polyline(*std::exchange(nodes_, {}));
        value_ = object;
    }
    return value_;
}

void Variable::assign(const Value& value) {
    if (value_.is<double>())
        value_ = whole_ ? value.integer() : value.number();
    else if (value_.is<bool>())
        value_ = value.logical();
    else if (value_.is<QString>())
        value_ = value.text();
    else if (value_.hasTypeOf(value))
        value_ = value;
    else
        fail(Format("Значение [%s] не подходит по типу переменной.", value.text()));
    nodes_.reset();
}

void Variable::addNode(QPointF node, const CoordSys& coordSys, std::optional<int> position) {
    const Object& object = value_.as<Object>();
    if (!nodes_) {
        const auto pieces = object.geometry.pieces();
        if (pieces.size() > 1 || (pieces.size() == 1 && pieces[0].dimension != 1))
            fail("Узел можно добавить только в ломаную из одной секции.");
        nodes_ = pieces.empty() ? QPolygonF() : pieces[0].rings[0];
    }
    const int index = position.value_or(nodes_->size());
    if (index < 0 || index > nodes_->size())
        fail(Format("В ломаной нет узла %d.", index));
    nodes_->insert(index, object.coordSys == coordSys ? node : pointIn(node, coordSys, object.coordSys));
}

Session::Nesting::Nesting(Session& session) : depth_(session.depth_) {
    if (depth_ == 16)
        fail("Слишком глубокая вложенность команд.");
    ++depth_;
}

Session::Session(bool visible) : visible_(visible) {
    catalog.closed = [this](const gis::Table& table) { dropLayers(table); };
}

void Session::Do(const QString& command) {
    const Nesting nesting(*this);
    forgetClosedWindows();
    for (Tokens& statement : Tokens::statementsOf(command))
        execute(*this, statement);
    for (const auto& window : windows_)
        window->refresh();
}

QString Session::Eval(const QString& expression) {
    forgetClosedWindows();
    auto statements = Tokens::statementsOf(expression);
    if (statements.size() != 1)
        fail("Ожидается одно выражение.");
    const Expression parsed = parseExpression(statements[0]);
    statements[0].expectEnd();
    return Evaluator(*this).evaluate(parsed).text();
}

std::shared_ptr<const gis::Table> Session::Rows(const QString& table) {
    return catalog.get(table)->data;
}

void Session::declare(const QString& name, const QString& type) {
    if (!variables_.emplace(LCase(name), Variable(type)).second)
        fail(Format("Переменная %s уже определена.", name));
}

void Session::release(const QString& name) {
    variable(name);
    variables_.erase(LCase(name));
}

Variable* Session::findVariable(const QString& name) {
    const auto found = variables_.find(LCase(name));
    return found == variables_.end() ? nullptr : &found->second;
}

Variable& Session::variable(const QString& name) {
    Variable* found = findVariable(name);
    if (!found)
        fail(Format("Переменная или колонка %s не определена.", name));
    return *found;
}

MapWindow& Session::window(int id) {
    const auto found = std::ranges::find(windows_, id, &MapWindow::id);
    if (found == windows_.end())
        fail(Format("Нет окна с номером %d.", id));
    return **found;
}

MapWindow& Session::frontWindow() {
    if (windows_.empty())
        fail("Нет открытых окон карты.");
    return *windows_.back();
}

MapWindow& Session::openWindow(const std::vector<TablePtr>& tables) {
    auto window = std::make_unique<MapWindow>(++lastWindowId_, tables);
    if (visible_)
        window->show(*this);
    return *windows_.emplace_back(std::move(window));
}

void Session::bringToFront(int id) {
    window(id).raise();
    std::ranges::stable_partition(windows_, [&](const auto& other) { return other->id() != id; });
}

void Session::closeWindow(int id) {
    window(id);
    std::erase_if(windows_, [&](const auto& other) { return other->id() == id; });
}

void Session::dropLayers(const gis::Table& table) {
    std::erase_if(windows_,
                  [&](const auto& window) { return window->removeLayers(table) && window->layerCount() == 0; });
}

void Session::forgetClosedWindows() {
    std::erase_if(windows_, [](const auto& window) { return window->closedByUser(); });
}

} // namespace kivo::mapbasic

std::shared_ptr<kivo::MapInfoServer> kivo::startMapInfoServer(bool visible) {
    return std::make_shared<mapbasic::Session>(visible);
}
