#pragma once

#include "framework/database/connection.h"
#include "framework/database/ddl.h"
#include "framework/schema/core/provider.h"

#include <memory>

/// The provider `kivoSQL`: a dictionary kept in SQLite or PostgreSQL, its tables real and its objects in the
/// metadata tables. Opening reads every root collection back; saving generates the database (in the mode OnlySQL it
/// only builds the script, runs nothing and answers false).
namespace kivo::db {

class TjzKivoSQLProvider : public schema::TjzCustomProvider {
public:
    static const ClassDescriptor& staticDescriptor();
    const ClassDescriptor& descriptor() const override { return staticDescriptor(); }

    void Open() override;
    void Close() override;
    void Load(schema::TjzObjects& objects) override;
    void SaveSchema(schema::TjzCustomSchema& schema) override;
    bool Commit() override { return committed_; }

    /// The script of the last save, as it is shown and saved.
    const Script& LastScript() const { return script_; }
    Connection* GetConnection() const { return connection_.get(); }

private:
    std::unique_ptr<Connection> connection_;
    Script script_;
    bool committed_ = false;
};

/// Registers the provider with the provider manager, after the dictionary. Runs once however often it is called.
void registerDatabaseProvider();

} // namespace kivo::db
