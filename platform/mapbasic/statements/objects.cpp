#include "framework/core/text.h"
#include "platform/map/model/operations.h"
#include "platform/mapbasic/statements/statements.h"

namespace kivo::mapbasic {
namespace {

/// Where a Create statement puts its object: "Into Variable v", or the cosmetic layer of "Into Window n".
class Destination {
public:
    explicit Destination(Statement& s) : s_(s) {
        s.expect("Into");
        if (s.accept("Variable"))
            variable_ = &s.session.variable(s.name());
        else
            cosmetic_ = s.window().layer(0)->table();
    }

    /// Reads the style clauses that end the statement.
    void finish(const gis::Geometry& geometry, const CoordSys& coordSys) {
        Object object{geometry, {}, coordSys};
        while (s_.acceptStyle(object.style)) {
        }
        s_.expectEnd();
        if (variable_)
            variable_->assign(object);
        else
            cosmetic_->append({{}, geometryIn(object, cosmetic_->coordSys()), object.style});
    }

private:
    Statement& s_;
    Variable* variable_ = nullptr;
    std::shared_ptr<gis::Table> cosmetic_;
};

gis::Box box(Statement& s) {
    const QPointF corner = s.point();
    return gis::Box::between(corner, s.point());
}

void addNode(Statement& s, Variable& variable) {
    std::optional<int> position;
    if (s.accept("Position")) {
        if (s.value().integer() != 1)
            fail("Узел можно добавить только в ломаную из одной секции.");
        s.expect(",");
        position = s.value().integer() - 1;
    }
    const QPointF node = s.point();
    s.expectEnd();
    variable.addNode(node, s.session.coordSys, position);
}

} // namespace

void createPline(Statement& s) {
    Destination destination(s);
    QPolygonF nodes;
    for (int count = s.value().integer(); count > 0; --count)
        nodes << s.point();
    destination.finish(nodes.isEmpty() ? gis::Geometry() : gis::Geometry::polyline(nodes), s.session.coordSys);
}

void createRect(Statement& s) {
    Destination destination(s);
    destination.finish(gis::Geometry::rectangle(box(s)), s.session.coordSys);
}

void createText(Statement& s) {
    Destination destination(s);
    const QString text = s.value().text();
    destination.finish(gis::Geometry::text(text, box(s)), s.session.coordSys);
}

void createUnion(Statement& s) {
    s.expect("From");
    const TablePtr table = s.table();
    Destination destination(s);
    std::vector<gis::Geometry> objects;
    for (const gis::Row& row : table->data->rows())
        objects.push_back(row.geometry);
    destination.finish(gis::unionOf(objects), table->data->coordSys());
}

void alterObject(Statement& s) {
    Variable& variable = s.session.variable(s.name());
    if (s.accept("Node Add"))
        return addNode(s, variable);
    s.expect("Info");
    // 2 is the pen, the symbol or the font, and 3 the brush; the value's own type tells which.
    if (const int code = s.value().integer(); code != 2 && code != 3)
        fail(Format("Неизвестный код запроса %d.", code));
    s.expect(",");
    Object object = variable.value().as<Object>();
    applyStyle(object.style, s.value());
    s.expectEnd();
    variable.assign(object);
}

} // namespace kivo::mapbasic
