#pragma once

#include "framework/database/ddl.h"

/// Bringing a database in line with its dictionary's file: what differs in tables, columns and foreign keys, then
/// the metadata written anew.
namespace kivo::db {

/// The statements that turn the database described by `stored` (read from it) into the one that `wanted`
/// describes. SQLite changes a table's foreign keys by rebuilding the table with its rows.
Script updateScript(const schema::TjzSchema& wanted, const schema::TjzSchema& stored, Dbms dbms);

} // namespace kivo::db
