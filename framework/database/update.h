#pragma once

#include "framework/database/ddl.h"

/// Bringing a database in line with its dictionary's file: what differs in tables, columns and foreign keys, then
/// the metadata written anew.
namespace kivo::db {

/// The statements that turn the database described by `stored` (read from it) into the one that `wanted`
/// describes. SQLite changes a table's foreign keys by rebuilding the table with its rows.
Script updateScript(const schema::TjzSchema& wanted, const schema::TjzSchema& stored, Dbms dbms);

/// SQLite changes a table's constraints only by making it anew: a new table as the dictionary has it, the rows of
/// the kept columns copied, the old table dropped, the new one renamed, its indices made again.
QStringList rebuildTableStatements(const schema::TjzTable& table, const QStringList& keptColumns);

} // namespace kivo::db
