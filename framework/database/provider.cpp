#include "framework/database/provider.h"

#include "framework/database/generate.h"
#include "framework/database/metadata.h"
#include "framework/schema/objects/schema.h"
#include "framework/schema/objects/system_objects.h"

namespace kivo::db {

using namespace kivo::schema;

const ClassDescriptor& TjzKivoSQLProvider::staticDescriptor() {
    static const ClassDescriptor descriptor(
        "TjzKivoSQLProvider", &TjzCustomProvider::staticDescriptor(), maker<TjzKivoSQLProvider>(), {},
        ProviderClassInfo{.providerName = providerName,
                          .visibleName = "База данных (SQLite, PostgreSQL)",
                          .description = "Схема в базе данных SQLite или PostgreSQL.",
                          .providerType = TjzPoviderType::ptDatabase});
    return descriptor;
}

void TjzKivoSQLProvider::Open() {
    connection_ = std::make_unique<Connection>(ConnectionSettings::parse(GetConnectStr()));
    SetActive(true);
}

void TjzKivoSQLProvider::Close() {
    connection_.reset();
    TjzCustomProvider::Close();
}

void TjzKivoSQLProvider::Load(TjzObjects& objects) {
    if (!connection_)
        Open();
    loadCollection(*connection_, objects);
}

void TjzKivoSQLProvider::SaveSchema(TjzCustomSchema& schema) {
    committed_ = false;
    const ConnectionSettings settings = ConnectionSettings::parse(GetConnectStr());
    auto& dictionary = dynamic_cast<TjzSchema&>(schema);
    script_ = schemaScript(dictionary, settings.dbms);
    script_.statements << metadataScript(dictionary, settings.dbms).statements;
    if (!settings.realMode)
        return;
    if (!connection_)
        Open();
    runScript(*connection_, script_);
    committed_ = true;
}

void registerDatabaseProvider() {
    static const bool registered = [] {
        registerDictionary();
        jzProviderManager().RegisterProviderClass(TjzKivoSQLProvider::staticDescriptor());
        return true;
    }();
    (void)registered;
}

} // namespace kivo::db
