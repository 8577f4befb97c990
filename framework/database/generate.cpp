#include "framework/database/generate.h"

#include "framework/core/errors.h"
#include "framework/database/metadata.h"
#include "framework/database/provider.h"

namespace kivo::db {

void runScript(Connection& connection, const Script& script) {
    connection.beginSchemaChange();
    try {
        for (const QString& statement : script.statements)
            connection.exec(statement);
        connection.commitSchemaChange();
    } catch (...) {
        connection.rollbackSchemaChange();
        throw;
    }
}

GenerateOutcome generateSchema(const schema::TjzSchema& schema, const ConnectionSettings& settings) {
    GenerateOutcome outcome{schemaScript(schema, settings.dbms), false};
    outcome.script.statements << metadataScript(schema, settings.dbms).statements;
    outcome.script.statements << grantScript(schema, settings.dbms);
    if (settings.realMode) {
        Connection connection(settings);
        runScript(connection, outcome.script);
        outcome.applied = true;
    }
    return outcome;
}

} // namespace kivo::db
