#pragma once

#include "dictionary/commands.h"

/// The dictionary program's commands on databases: generate, update and load.
namespace kivo {

/// `generate SCHEMA CONNECTION [--script FILE]`: the database, its metadata tables, then every object.
int generateDatabase(const QStringList& arguments, const CommandOutput& output);
/// The switch by which the user agrees that an update drops tables and columns with their data.
inline constexpr char dropDataSwitch[] = "--drop-data";
/// The keeper's consent that a column whose values would not all survive a new type is converted all the same: the
/// conversion keeps every value exactly or fails whole.
inline constexpr char convertSwitch[] = "--convert";

/// `update SCHEMA CONNECTION [--script FILE] [--drop-data]`: the database analysed against the file and the
/// differences applied. An update that would drop a table with rows or a column with values changes nothing and
/// fails, unless the switch is given.
int updateDatabase(const QStringList& arguments, const CommandOutput& output);
/// What an update of the database to the file would drop with its data, as the user is told it; raises
/// EgxException when either cannot be read.
QStringList dataDroppedByUpdate(const QString& schemaFile, const QString& connection);
/// What `check SCHEMA CONNECTION` adds for the database: the dictionary's roles and users named like a role of the
/// server that is not the dictionary's (the connection's own, a superuser's, another keeper's), which no command may
/// grant, revoke or change.
QStringList connectionRefusals(const schema::TjzSchema& schema, const QString& connection);
/// `load CONNECTION OUT`: the dictionary of a database into a schema file.
int loadDatabase(const QString& connection, const QString& out, const CommandOutput& output);

} // namespace kivo
