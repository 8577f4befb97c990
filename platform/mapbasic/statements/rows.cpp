#include "framework/core/text.h"
#include "platform/mapbasic/statements/statements.h"

namespace kivo::mapbasic {
namespace {

/// Where a value goes: a column, or nothing for the object.
using Target = std::optional<size_t>;

Target target(const gis::Table& table, const QString& name) {
    const Target column = table.findColumn(name);
    if (!column && !namesObject(name))
        fail(Format("В таблице %s нет колонки %s.", table.name, name));
    return column;
}

void store(const gis::Table& table, gis::Row& row, Target column, const Value& value) {
    if (column) {
        row.values[*column] = value.toCell();
    } else {
        row.geometry = geometryIn(value.as<Object>(), table.coordSys());
        row.style = value.as<Object>().style;
    }
}

/// The rows that an optional "Where" at the end of the statement chooses.
std::vector<size_t> chosenRows(Statement& s, Evaluator& evaluator) {
    const Expression condition = s.accept("Where") ? parseExpression(s) : Expression{.constant = true};
    s.expectEnd();
    evaluator.check(condition);
    return matchingRows(evaluator, 0, condition);
}

} // namespace

void insertRow(Statement& s) {
    const TablePtr table = s.table();
    gis::Table& data = *table->base().data;
    std::vector<Target> targets;
    if (s.accept("(")) {
        do
            targets.push_back(target(data, s.name()));
        while (s.accept(","));
        s.expect(")");
    } else {
        for (size_t i = 0; i < data.columns().size(); ++i)
            targets.push_back(i);
    }
    s.expect("Values");
    const std::vector<Expression> values = parseArguments(s);
    s.expectEnd();
    if (values.size() != targets.size())
        fail("Число значений не совпадает с числом колонок.");
    gis::Row row{std::vector<Variant>(data.columns().size())};
    Evaluator evaluator(s.session);
    for (size_t i = 0; i < values.size(); ++i)
        store(data, row, targets[i], evaluator.evaluate(values[i]));
    data.append(std::move(row));
}

void updateRows(Statement& s) {
    const TablePtr table = s.table();
    const gis::Table& data = *table->data;
    Evaluator evaluator(s.session, {{table->name, &data}});
    std::vector<std::pair<Target, Expression>> changes;
    s.expect("Set");
    do {
        const Target column = target(data, s.name());
        s.expect("=");
        evaluator.check(changes.emplace_back(column, parseExpression(s)).second);
    } while (s.accept(","));

    // All values are computed first, so that a failing one changes nothing.
    std::map<size_t, gis::Row> changed;
    for (const size_t index : chosenRows(s, evaluator)) {
        evaluator.scope[0].row = index;
        gis::Row& row = changed[index] = data.rows()[index];
        for (const auto& [column, value] : changes)
            store(data, row, column, evaluator.evaluate(value));
    }
    for (const auto& [index, row] : changed)
        table->update(index, row);
}

void deleteRows(Statement& s) {
    const TablePtr table = s.table();
    Evaluator evaluator(s.session, {{table->name, table->data.get()}});
    std::set<gis::RowId> rows;
    for (const size_t index : chosenRows(s, evaluator))
        rows.insert(table->data->rows()[index].id);
    table->remove(rows);
}

void fetchRow(Statement& s) {
    const QString where = LowerCase(s.name());
    const int record = where == "rec" ? s.value().integer() : 0;
    s.expect("From");
    const TablePtr table = s.table();
    s.expectEnd();
    const size_t count = table->data->rows().size();
    const std::map<QString, size_t> places = {
        {"first", 0},
        {"last", count - 1},
        {"next", table->cursor + 1},
        {"prev", table->cursor - 1},
        {"rec", size_t(record) - 1},
    };
    if (!places.contains(where))
        fail(Format("Неожиданное [%s] в команде.", where));
    table->cursor = std::min(places.at(where), count); // before the first row is the end of the table too
}

} // namespace kivo::mapbasic
