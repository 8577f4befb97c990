#pragma once

#include "framework/database/connection.h"

#include <QStringList>

namespace kivo::schema {
class TjzSchema;
class TjzTable;
class TjzField;
class TjzIndex;
class TjzRelation;
} // namespace kivo::schema

/// The statements that make a dictionary's tables, columns, indices and relations real in a database. Names are
/// checked, reserved words mapped, and written unquoted so that PostgreSQL folds them as fixed SQL expects.
namespace kivo::db {

/// A script: statements in the order they run, and its text as it is shown and saved.
struct Script {
    QStringList statements;
    /// Each statement ended by ";" on its own line(s), as `sqlite3` and `psql` read a file.
    QString text() const;
};

/// A name as the database has it: checked (raises EgxException otherwise) and, where it is a reserved word,
/// replaced by its entry in the replacement list (`Unique` becomes `Unique_`).
QString physicalName(const QString& name);
/// A name as PostgreSQL keeps it written unquoted, and as both servers match it: only its Latin letters folded to
/// lower case (`Участки` stays `Участки`, a name other than `участки`).
QString foldedName(const QString& name);
/// The column type of a field in the dialect: all 16 data types.
QString columnType(const schema::TjzField& field, Dbms dbms);
QString columnDefinition(const schema::TjzField& field, Dbms dbms);

/// The primary key that the server keeps for a table: its first primary index with fields; none without one. It
/// may span several fields, which the table's own `PrimaryIndex` leaves out.
const schema::TjzIndex* primaryKeyOf(const schema::TjzTable& table);
/// The index's columns, checked, in its order; with `withOrder` a descending one says so (PostgreSQL takes no
/// order in a constraint).
QString indexColumns(const schema::TjzIndex& index, bool withOrder = true);
/// The clause of CREATE TABLE that makes the table's primary key; empty without one.
QString primaryKeyClause(const schema::TjzTable& table, Dbms dbms);

QStringList createTable(const schema::TjzTable& table, Dbms dbms);
QString createIndex(const schema::TjzIndex& index);
/// PostgreSQL adds foreign keys after all tables; SQLite keeps them in CREATE TABLE and has no statement here.
QString addForeignKey(const schema::TjzRelation& relation, Dbms dbms);
/// The constraint's name: the relation's own, else FK_ and its key.
QString foreignKeyName(const schema::TjzRelation& relation);
QString dropTable(const schema::TjzTable& table);

/// Whether a relation is a physical foreign key with both ends known.
bool isForeignKey(const schema::TjzRelation& relation);
/// Whether a table is kept in the database (not outer, not a template, not excluded from generation).
bool isGenerated(const schema::TjzTable& table);

/// Every table, then indices, then (PostgreSQL) foreign keys: the script that makes a schema real.
Script schemaScript(const schema::TjzSchema& schema, Dbms dbms);

} // namespace kivo::db
