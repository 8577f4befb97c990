#pragma once

#include "platform/mapbasic/language/expression.h"
#include "platform/mapbasic/session/session.h"

namespace kivo::mapbasic {

/// Computes expressions. A bare name is a column of the rows in scope, or else a variable; "table.column" of any
/// other table is read at that table's cursor.
class Evaluator {
public:
    /// A row that a query, an update or a label is working on.
    struct Source {
        QString name;
        const gis::Table* table = nullptr;
        size_t row = 0;
    };

    explicit Evaluator(Session& session, std::vector<Source> scope = {}) : session(session), scope(std::move(scope)) {}

    Value evaluate(const Expression& expression);
    /// Raises for an unknown name or function without computing anything, so even when there are no rows.
    void check(const Expression& expression);
    /// The member of the scope that a name belongs to, if any.
    const Source* sourceOf(const Expression& name) const;
    /// A bare name, a text, or a number counted from 1; 0 is the table opened last.
    TablePtr table(const Expression& expression);

    Session& session;
    std::vector<Source> scope;

private:
    Value read(const Expression& name);
    Value operate(Expression::Kind kind, const Value& left, const Value& right);
};

/// "Obj" and "Object" stand for a row's object.
bool namesObject(const QString& column);

/// The arguments of a call, each computed when it is asked for.
struct Arguments {
    Evaluator& evaluator;
    const std::vector<Expression>& list;

    Value operator[](size_t index) const { return evaluator.evaluate(list[index]); }
    Object object(size_t index) const { return (*this)[index].as<Object>(); }
    Session& session() const { return evaluator.session; }
};

struct Function {
    size_t arity;
    Value (*compute)(const Arguments&);
    bool namesTable = false; ///< in its first argument
};

/// Raises for an unknown name or a wrong number of arguments.
const Function& findFunction(const QString& name, size_t arity);

} // namespace kivo::mapbasic
