#pragma once

#include "platform/mapbasic/session/evaluator.h"

namespace kivo::mapbasic {

/// Runs one statement.
void execute(Session& session, Tokens& tokens);

/// The rest of a statement, with readers for the clauses that many statements share.
class Statement : public Tokens {
public:
    Statement(Session& session, Tokens tokens) : Tokens(std::move(tokens)), session(session) {}

    Value value();
    /// A table's name, or an expression that gives it.
    QString tableName();
    TablePtr table() { return session.catalog.get(tableName()); }
    /// A file name, made absolute.
    QString path();
    /// "(x, y)"
    QPointF point();
    /// `n [Units "u"]` in metres; `unit` holds when none is named.
    double length(double unit);
    /// What follows the word "CoordSys": a clause, "Table t" or "Window n".
    CoordSys coordSys();
    /// The window of "[Window n]", else the front one.
    MapWindow& window();
    /// A Pen, Line, Brush, Symbol or Font clause, if one comes next.
    bool acceptStyle(gis::Style& style);
    /// "On" or "Off"
    bool onOff();

    Session& session;
};

/// Raises for an unknown unit.
double metresIn(const QString& unit);
/// Puts a pen, brush, symbol or font into its place.
void applyStyle(gis::Style& style, const Value& value);

// Each is called with the statement's keywords already taken.

// tables.cpp
void createTable(Statement& s);
void createMap(Statement& s);
void openTable(Statement& s);
void registerTable(Statement& s);
void alterTable(Statement& s);
void closeTable(Statement& s);
void closeAll(Statement& s);
void commitTable(Statement& s);
void rollbackTable(Statement& s);
void packTable(Statement& s);
void setTable(Statement& s);

// rows.cpp
void insertRow(Statement& s);
void updateRows(Statement& s);
void deleteRows(Statement& s);
void fetchRow(Statement& s);

// select.cpp
void selectRows(Statement& s);
/// The rows of `scope[source]`, in order, for which a condition holds. It asks the spatial index where it can.
std::vector<size_t> matchingRows(Evaluator& evaluator, size_t source, const Expression& condition);

// objects.cpp
void createPline(Statement& s);
void createRect(Statement& s);
void createText(Statement& s);
void createUnion(Statement& s);
void alterObject(Statement& s);

// windows.cpp
void mapFrom(Statement& s);
void addMap(Statement& s);
void setWindow(Statement& s);
void saveWindow(Statement& s);
void closeWindow(Statement& s);

// set_map.cpp
void setMap(Statement& s);

} // namespace kivo::mapbasic
