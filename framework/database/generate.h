#pragma once

#include "framework/database/ddl.h"

#include <functional>

/// Generating a dictionary into a database: the script, and running it as one transaction.
namespace kivo::db {

/// Runs `work` in one schema change of the connection: committed when it returns true, rolled back when it returns
/// false or raises. Where the rollback fails too, its message (which names what must be kept) follows the failure's.
bool inSchemaChange(Connection& connection, const std::function<bool()>& work);

/// Runs every statement of the script in one transaction; on the first failure rolls back and raises EgxException
/// with the server's text, so that nothing is half applied.
void runScript(Connection& connection, const Script& script);

struct GenerateOutcome {
    Script script;
    /// False in the mode OnlySQL, where the script is only built.
    bool applied = false;
};

/// The tables of the schema, then its metadata, then `data` (what the dictionary brings beside it), in one
/// transaction, so that an end half-way leaves nothing; run in the mode RealMode, only built in OnlySQL.
GenerateOutcome generateSchema(const schema::TjzSchema& schema, const ConnectionSettings& settings,
                               const QStringList& data = {});

} // namespace kivo::db
