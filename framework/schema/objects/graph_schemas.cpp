#include "framework/schema/objects/graph_schemas.h"

#include "framework/schema/objects/schema.h"
#include "framework/schema/objects/tables.h"

namespace kivo::schema {

const ClassDescriptor& TjzGraphSchema::staticDescriptor() {
    using G = TjzGraphSchema;
    Property password{.name = "Password", .kind = PropertyKind::Text, .secret = true};
    password.set = [](TgxPropertyObject& of, const Variant& value) { static_cast<G&>(of).SetPassword(V2S(value)); };
    static const ClassDescriptor descriptor("TjzGraphSchema", &TjzSystemObject::staticDescriptor(), maker<G>(),
                                            {
                                                publishedID(),
                                                publishedBaseName(),
                                                password,
                                                accessor("PasswordChanged", &G::PasswordChanged),
                                                publishedTitle(),
                                                accessor("Exist", &G::Exist, &G::SetExist),
                                            });
    return descriptor;
}

void TjzGraphSchema::SetToGenerate(bool value) {
    const TjzCustomSchema* schema = GetSchema();
    if (schema && schema->WorkMode() == TjzSchemaWorkMode::wmApplication)
        return;
    toGenerate_ = value;
}

const ClassDescriptor& TjzGraphSchemas::staticDescriptor() {
    static const ClassDescriptor descriptor("TjzGraphSchemas", &TjzSystemObjects::staticDescriptor(),
                                            maker<TjzGraphSchemas>(), {},
                                            collectionOf(&TjzGraphSchema::staticDescriptor));
    return descriptor;
}

TjzGraphSchema* TjzGraphSchemas::GetFirstExist() {
    for (int i = 0; i < GetCount(); ++i)
        if (TjzGraphSchema* schema = GetItem(i); schema && schema->Exist())
            return schema;
    return nullptr;
}

void TjzGraphSchemas::AppendObjects(TjzObjects& source, TjzOldNewObjects* oldNew, TjzAppendMode mode,
                                    const TjzObjectAssignCheck&) {
    if (source.StorageType() == TjzObjectsStorageType::stRoot)
        TjzSystemObjects::AppendObjects(source, oldNew, mode);
}

void TjzGraphSchemas::RegisterNames(const RegisterNamesCallback& registerSystem, const RegisterNamesCallback&) {
    registerSystem("rGraphSchemas", TjzTable::staticDescriptor());
}

const ClassDescriptor& TjzOuterDataSource::staticDescriptor() {
    using S = TjzOuterDataSource;
    static const ClassDescriptor descriptor(
        "TjzOuterDataSource", &TjzSystemObject::staticDescriptor(), maker<S>(),
        {
            publishedID(),
            publishedBaseName(),
            accessor("ConnectionType", &S::ConnectionType, &S::SetConnectionType, outerConnectionTypeNames),
            accessor("ConnectionStr", &S::ConnectionStr, &S::SetConnectionStr),
            accessor("StorePwdInDb", &S::StorePwdInDb, &S::SetStorePwdInDb),
            accessor("UserName", &S::UserName, &S::SetUserName),
            secret(accessor("UserPassword", &S::UserPassword, &S::SetUserPassword)),
            accessor("GraphSource", &S::GraphSource, &S::SetGraphSource),
            Property{.name = "OuterGraphSchemas",
                     .kind = PropertyKind::Collection,
                     .object = [](TgxPropertyObject& of) -> TgxPropertyObject* {
                         return &static_cast<S&>(of).OuterGraphSchemas();
                     }},
        });
    return descriptor;
}

void TjzOuterDataSource::Create(TjzCustomSchema* schema, TjzObjectMode mode) {
    TjzSystemObject::Create(schema, mode);
    graphSchemas_ = childCollection<TjzOuterGraphSchemas>(*this, schema, TjzObjectsStorageType::stStandart);
}

TjzOuterGraphSchema* TjzOuterDataSource::GetOuterGraphSchemaBySchema(const TjzGraphSchema* graphSchema) {
    for (int i = 0; graphSchema && i < graphSchemas_->GetCount(); ++i)
        if (TjzOuterGraphSchema* use = graphSchemas_->GetItems(i); use && use->GraphSchema() == graphSchema)
            return use;
    return nullptr;
}

TjzGraphSchema* TjzOuterGraphSchema::GraphSchema() const {
    TjzSchema* schema = dictionaryOf(*this);
    return schema ? static_cast<TjzGraphSchema*>(
                        static_cast<TjzObjects&>(schema->GraphSchemas()).GetItemByID(graphSchemaId_))
                  : nullptr;
}

const ClassDescriptor& TjzOuterDataSources::staticDescriptor() {
    static const ClassDescriptor descriptor("TjzOuterDataSources", &TjzSystemObjects::staticDescriptor(),
                                            maker<TjzOuterDataSources>(), {},
                                            collectionOf(&TjzOuterDataSource::staticDescriptor));
    return descriptor;
}

void TjzOuterDataSources::RegisterNames(const RegisterNamesCallback& registerSystem, const RegisterNamesCallback&) {
    registerSystem("ROUTERDATASOURCES, ROUTERGRAPHSCHEMAS", TjzTable::staticDescriptor());
}

const ClassDescriptor& TjzOuterGraphSchema::staticDescriptor() {
    using G = TjzOuterGraphSchema;
    static const ClassDescriptor descriptor(
        "TjzOuterGraphSchema", &TjzSystemObject::staticDescriptor(), maker<G>(),
        {
            accessor("ExternalSchemaName", &G::ExternalSchemaName, &G::SetExternalSchemaName),
            accessor("OuterDataSourceID", &G::OuterDataSourceID, &G::SetOuterDataSourceID),
            accessor("GraphSchemaID", &G::GraphSchemaID, &G::SetGraphSchemaID),
            accessor("SchemaParams", &G::SchemaParams, &G::SetSchemaParams),
        });
    return descriptor;
}

int TjzOuterGraphSchema::OuterDataSourceID() const {
    if (outerSourceId_ == 0 && source_)
        outerSourceId_ = V2I(source_->ID());
    return outerSourceId_;
}

const ClassDescriptor& TjzOuterGraphSchemas::staticDescriptor() {
    static const ClassDescriptor descriptor("TjzOuterGraphSchemas", &TjzSystemObjects::staticDescriptor(),
                                            maker<TjzOuterGraphSchemas>(), {},
                                            collectionOf(&TjzOuterGraphSchema::staticDescriptor));
    return descriptor;
}

ObjectPtr TjzOuterGraphSchemas::GetNewObject(TjzObjectMode mode) {
    ObjectPtr object = TjzSystemObjects::GetNewObject(mode);
    if (auto* source = dynamic_cast<TjzOuterDataSource*>(Owner()))
        static_cast<TjzOuterGraphSchema&>(*object).SetOuterDataSource(source);
    return object;
}

} // namespace kivo::schema
