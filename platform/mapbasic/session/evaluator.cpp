#include "platform/mapbasic/session/evaluator.h"

#include "framework/core/text.h"
#include "platform/map/model/operations.h"

namespace kivo::mapbasic {
namespace {

using Kind = Expression::Kind;

bool hasColumn(const gis::Table& table, const QString& column) {
    return namesObject(column) || EqualText(column, "RowId") || table.findColumn(column);
}

/// Past the last row every column is blank.
Value cell(const gis::Table& table, size_t index, const QString& name) {
    const gis::Row* row = index < table.rows().size() ? &table.rows()[index] : nullptr;
    if (namesObject(name))
        return row ? Object{row->geometry, row->style, table.coordSys()} : Object();
    if (const auto column = table.findColumn(name))
        return Value::ofCell(row ? row->values[*column] : Variant(), table.columns()[*column].type);
    if (!EqualText(name, "RowId"))
        fail(Format("В таблице %s нет колонки %s.", table.name, name));
    return row ? index + 1 : 0;
}

bool relates(Kind kind, const Object& a, const Object& b) {
    if (a.geometry.isEmpty() || b.geometry.isEmpty())
        return false;
    const gis::Geometry other = geometryIn(b, a.coordSys);
    if (!a.geometry.bounds().intersects(other.bounds()))
        return false;
    if (kind == Kind::ContainsEntire)
        return gis::containsEntire(a.geometry, other);
    return gis::intersects(a.geometry, kind == Kind::Intersects ? other : gis::Geometry::point(gis::labelPoint(other)));
}

} // namespace

bool namesObject(const QString& column) {
    return EqualText(column, "Obj") || EqualText(column, "Object");
}

const Evaluator::Source* Evaluator::sourceOf(const Expression& name) const {
    for (const Source& source : scope) {
        if (name.table.isEmpty() ? hasColumn(*source.table, name.name) : CText(source.name, name.table))
            return &source;
    }
    return nullptr;
}

Value Evaluator::read(const Expression& name) {
    if (const Source* source = sourceOf(name))
        return cell(*source->table, source->row, name.name);
    if (name.table.isEmpty())
        return session.variable(name.name).value();
    const TablePtr table = session.catalog.get(name.table);
    return cell(*table->data, table->cursor, name.name);
}

TablePtr Evaluator::table(const Expression& expression) {
    Catalog& catalog = session.catalog;
    if (expression.kind == Kind::Name && expression.table.isEmpty()) {
        if (catalog.find(expression.name) || !session.findVariable(expression.name))
            return catalog.get(expression.name);
    }
    const Value value = evaluate(expression);
    if (value.is<QString>())
        return catalog.get(value.text());
    const int number = value.integer();
    if (number < 0 || size_t(number) > catalog.tables().size())
        fail(Format("Нет таблицы с номером %d.", number));
    return number == 0 ? catalog.last() : catalog.tables()[size_t(number) - 1];
}

void Evaluator::check(const Expression& expression) {
    if (expression.kind == Kind::Name)
        read(expression);
    const bool namesTable =
        expression.kind == Kind::Call && findFunction(expression.name, expression.operands.size()).namesTable;
    for (size_t i = namesTable; i < expression.operands.size(); ++i)
        check(expression.operands[i]);
}

Value Evaluator::evaluate(const Expression& expression) {
    const auto& operands = expression.operands;
    const auto holds = [&](const Expression& operand) { return evaluate(operand).logical(); };
    switch (expression.kind) {
    case Kind::Constant:
        return expression.constant;
    case Kind::Name:
        return read(expression);
    case Kind::Call:
        return findFunction(expression.name, operands.size()).compute({*this, operands});
    case Kind::Or:
        return std::ranges::any_of(operands, holds);
    case Kind::And:
        return std::ranges::all_of(operands, holds);
    case Kind::Not:
        return !holds(operands[0]);
    case Kind::Negate:
        return -evaluate(operands[0]).number();
    default:
        return operate(expression.kind, evaluate(operands[0]), evaluate(operands[1]));
    }
}

Value Evaluator::operate(Kind kind, const Value& left, const Value& right) {
    switch (kind) {
    case Kind::Equal:
        return left.compare(right) == 0;
    case Kind::Unequal:
        return left.compare(right) != 0;
    case Kind::Less:
        return left.compare(right) < 0;
    case Kind::LessOrEqual:
        return left.compare(right) <= 0;
    case Kind::Greater:
        return left.compare(right) > 0;
    case Kind::GreaterOrEqual:
        return left.compare(right) >= 0;
    case Kind::Add:
        if (!left.is<QString>() && !right.is<QString>())
            return left.number() + right.number();
        [[fallthrough]];
    case Kind::Concatenate:
        return QString(left.text() + right.text());
    case Kind::Subtract:
        return left.number() - right.number();
    case Kind::Multiply:
        return left.number() * right.number();
    case Kind::Divide:
        if (right.number() == 0)
            fail("Деление на ноль.");
        return left.number() / right.number();
    default:
        return relates(kind, left.as<Object>(), right.as<Object>());
    }
}

} // namespace kivo::mapbasic
