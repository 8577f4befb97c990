#pragma once

#include "framework/database/ddl.h"

/// Generating a dictionary into a database: the script, and running it as one transaction.
namespace kivo::db {

/// Runs every statement of the script in one transaction; on the first failure rolls back and raises EgxException
/// with the server's text, so that nothing is half applied.
void runScript(Connection& connection, const Script& script);

struct GenerateOutcome {
    Script script;
    /// False in the mode OnlySQL, where the script is only built.
    bool applied = false;
};

/// The tables of the schema, then its metadata; run in the mode RealMode, only built in OnlySQL.
GenerateOutcome generateSchema(const schema::TjzSchema& schema, const ConnectionSettings& settings);

} // namespace kivo::db
