#include "framework/database/generate.h"

#include "framework/core/errors.h"
#include "framework/database/metadata.h"
#include "framework/database/provider.h"

namespace kivo::db {

bool inSchemaChange(Connection& connection, const std::function<bool()>& work) {
    connection.beginSchemaChange();
    try {
        if (work()) {
            connection.commitSchemaChange();
            return true;
        }
    } catch (...) {
        undoAndRethrow([&] { connection.rollbackSchemaChange(); });
    }
    connection.rollbackSchemaChange();
    return false;
}

void runScript(Connection& connection, const Script& script) {
    inSchemaChange(connection, [&] {
        for (const QString& statement : script.statements)
            connection.exec(statement);
        return true;
    });
}

GenerateOutcome generateSchema(const schema::TjzSchema& schema, const ConnectionSettings& settings,
                               const QStringList& data) {
    GenerateOutcome outcome{schemaScript(schema, settings.dbms), false};
    outcome.script.statements << metadataScript(schema, settings.dbms).statements;
    outcome.script.statements << grantScript(schema, settings.dbms);
    outcome.script.statements << data;
    if (settings.realMode) {
        Connection connection(settings);
        runScript(connection, outcome.script);
        outcome.applied = true;
    }
    return outcome;
}

} // namespace kivo::db
