#pragma once

#include "framework/database/ddl.h"

#include <QStringList>

namespace kivo::schema {
class TjzIndex;
class TjzTable;
} // namespace kivo::schema

/// Keys made on tables that already hold rows: the rows are met first, so that a key the rows cannot take is refused
/// naming the values that stand in its way, and a primary key is moved on the server as the dictionary moves it.
namespace kivo::db {

/// A unique key about to be made, as it is met with the rows of its table at that point of a script.
struct KeyCheck {
    QString index;       ///< the index's name, as the keeper knows it
    QString table;       ///< the table under the name it has when the check runs
    QStringList columns; ///< the key's columns, as the keeper is told them
    QStringList values;  ///< what each column holds at that point: its name, or NULL for a column still to come
    bool primary = false;
};

/// The check of a unique index or a primary key over the table's columns under their current names; `values`, when
/// given, stands for the columns in place of their names.
KeyCheck keyCheckOf(const schema::TjzIndex& index, const QStringList& values = {});

/// What stands in the key's way, one line each: values held by more than one row (rows with an empty column count
/// for a unique index as the servers count them, never twice) and, for a primary key, rows with an empty column;
/// at most `limit` values, then their count.
QStringList keyConflicts(Connection& connection, const KeyCheck& check, int limit = 10);

/// PostgreSQL: the table's primary key dropped under whatever name the server gave it; nothing when it has none.
QString dropPrimaryKey(const QString& table);
/// PostgreSQL: the table's primary key made as the dictionary has it.
QString addPrimaryKey(const schema::TjzTable& table, const schema::TjzIndex& key);

} // namespace kivo::db
