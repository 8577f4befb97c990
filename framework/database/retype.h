#pragma once

#include "framework/database/ddl.h"

#include <QStringList>

#include <vector>

namespace kivo::schema {
class TjzField;
class TjzTable;
} // namespace kivo::schema

/// A column's new type or length meets the values it holds: which would not survive the change, and a conversion
/// that keeps every value exactly or fails, never one that cuts or rounds.
namespace kivo::db {

/// One column whose type an update changes, under the names the database has before the update.
struct UpdateRetype {
    QString table;
    QStringList key; ///< the columns that name a row: the primary key, else the row's own address
    QString column;
    QString newType; ///< as the database is told it
    QString fits;    ///< an SQL condition on the column: the value survives the change unchanged
};

/// The change of `before` into `after` on the column of `table`, read before the update.
UpdateRetype retypeOf(const schema::TjzTable& table, const schema::TjzField& before, const schema::TjzField& after,
                      Dbms dbms);

/// The condition under which a value of `column`, of the field `before`, survives becoming the field `after`
/// unchanged; a conversion between kinds that cannot carry a value exactly (a date and a number, a picture and
/// text) keeps only a null.
QString fitCondition(const schema::TjzField& before, const schema::TjzField& after, const QString& column, Dbms dbms);

/// PostgreSQL's `USING` for the change: the value cast where it fits, else the statement fails naming it.
QString exactUsing(const schema::TjzField& before, const schema::TjzField& after, const QString& table,
                   const QString& column);

/// The function that the `USING` expressions call to fail; made in the script's own session, so a keeper without
/// the right to create functions in the database can run it.
QString refuseFunction();

/// The values that would not survive, as the keeper is told them: table, key, column, value and the new type; at
/// most `limit` a column, then their count.
QStringList valuesThatDoNotFit(Connection& connection, const std::vector<UpdateRetype>& retypes, int limit = 20);

} // namespace kivo::db
