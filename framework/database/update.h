#pragma once

#include "framework/database/ddl.h"
#include "framework/database/keys.h"
#include "framework/database/retype.h"

#include <map>
#include <vector>

/// Bringing a database in line with its dictionary's file: what differs in tables, columns and foreign keys, then
/// the metadata written anew.
namespace kivo::db {

/// A table, or a column of one, that an update drops, under the name the database has before the update.
struct UpdateDrop {
    QString table;
    QString column; ///< empty: the whole table
};

struct UpdatePlan {
    Script script;
    std::vector<UpdateDrop> drops;
    /// The columns whose type or length changes: their values are met before the script runs.
    std::vector<UpdateRetype> retypes;
    /// The unique keys the script makes on tables that may hold rows, by the statement that makes each: the rows
    /// are met just before it runs.
    std::map<QString, KeyCheck> keyChecks;
    /// What the dictionary asks and the database cannot hold as it says: the update is refused whole.
    QStringList refusals;
};

/// The statements that turn the database described by `stored` (read from it) into the one that `wanted`
/// describes. Tables, fields and indices are met by their keys, so a renamed one is renamed in the database with
/// its rows; a changed type is carried (SQLite rebuilds the table with its rows, as it does when its foreign keys
/// or its primary key change; PostgreSQL moves the primary key in place). What it drops is listed beside the script.
UpdatePlan updatePlan(const schema::TjzSchema& wanted, const schema::TjzSchema& stored, Dbms dbms);

/// What of the drops holds data, as the user is told it: tables with rows, columns with a value.
QStringList dropsWithRows(Connection& connection, const std::vector<UpdateDrop>& drops);

/// SQLite changes a table's constraints only by making it anew: a new table as the dictionary has it, the rows of
/// the kept columns copied, the old table dropped, the new one renamed, its indices made again.
QStringList rebuildTableStatements(const schema::TjzTable& table, const QStringList& keptColumns);

} // namespace kivo::db
