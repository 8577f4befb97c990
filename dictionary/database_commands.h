#pragma once

#include "dictionary/commands.h"

/// The dictionary program's commands on databases: generate, update and load.
namespace kivo {

/// `generate SCHEMA CONNECTION [--script FILE]`: the database, its metadata tables, then every object.
int generateDatabase(const QStringList& arguments, const CommandOutput& output);
/// `update SCHEMA CONNECTION [--script FILE]`: the database analysed against the file and the differences applied.
int updateDatabase(const QStringList& arguments, const CommandOutput& output);
/// `load CONNECTION OUT`: the dictionary of a database into a schema file.
int loadDatabase(const QString& connection, const QString& out, const CommandOutput& output);

} // namespace kivo
