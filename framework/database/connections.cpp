#include "framework/database/connections.h"

#include "framework/core/errors.h"
#include "framework/core/parameters.h"
#include "framework/core/text.h"
#include "framework/core/trace.h"
#include "framework/database/connection.h"
#include "framework/database/packages.h"
#include "framework/database/provider.h"
#include "framework/database/provider_core.h"
#include "framework/schema/core/errors.h"
#include "framework/schema/objects/schema.h"
#include "framework/schema/objects/tables.h"
#include "framework/schema/objects/users.h"

#include <QCoreApplication>

namespace kivo::db {

using namespace kivo::schema;

TgxDatabaseMessage::TgxDatabaseMessage(TgxConnection* connection, TgxConnectionState state, int value,
                                       QString errorString)
    : Value(value), ErrorString(std::move(errorString)) {
    SetConnection(connection);
    SetState(state);
    Direction = TgxMessageDirection::mdAction;
}

// Connections.

TgxConnection::TgxConnection(TgxConnectionManager* manager)
    : queries_(std::make_unique<TgxQueres>(true)), manager_(manager),
      schemaDebug_(std::make_unique<TjzProcessStatus>()) {
    schemaDebug_->SetOnSetMax([this](int maximum) { publish(TgxConnectionState::jzsSetProgressMax, maximum); });
    schemaDebug_->SetOnSetPosition(
        [this](const QString&, int position) { publish(TgxConnectionState::jzsSetProgressPos, position); });
    schemaDebug_->SetOnClose([this] { publish(TgxConnectionState::jzsSetClose); });
    schema_ = TjzSchema::createSchema(TjzSchemaWorkMode::wmSystem);
    watch();
}

TgxConnection::~TgxConnection() {
    queries_.reset();
    if (schema_)
        schema_->Debug().UnregisterProcessNotificator(*schemaDebug_);
    // The schema tells of its closing as it goes; by then this connection no longer listens (at the program's end
    // the trace it would print to may be gone already).
    const std::shared_ptr<TjzSchema> closing = std::move(schema_);
}

void TgxConnection::watch() {
    if (!schema_)
        return;
    schema_->Debug().RegisterProcessNotificator(*schemaDebug_);
    if (manager_)
        schema_->Debug().SetOnPrint(
            [this](const QString& text, TjzDebugElementType, const TjzCustomObject*) { manager_->DoPrint(text); });
}

void TgxConnection::publish(TgxConnectionState state, int value, const QString& error) {
    TgxDatabaseMessage message(this, state, value, error);
    gxMessageManager().SendMessage(message);
}

void TgxConnection::setState(TgxConnectionState state) {
    state_ = state;
}

void TgxConnection::ProcessMessage(TgxMessage& message) {
    const auto* changed = dynamic_cast<const TjzSchemaStateMessage*>(&message);
    if (!changed || !schema_ || changed->Schema() != schema_.get())
        return;
    gxPrint(memberName(changed->State()));
    switch (changed->State()) {
    case TjzSchemaState::ssClosed:
        publish(TgxConnectionState::jzsClosed);
        break;
    case TjzSchemaState::ssConnecting:
        publish(TgxConnectionState::jzsConnecting);
        break;
    case TjzSchemaState::ssConnected:
        publish(TgxConnectionState::jzsConnected);
        break;
    case TjzSchemaState::ssLoading:
        publish(TgxConnectionState::jzsLoading);
        break;
    case TjzSchemaState::ssLoaded:
        publish(TgxConnectionState::jzsLoaded);
        break;
    case TjzSchemaState::ssOpen:
        publish(TgxConnectionState::jzsOpen);
        break;
    default:
        break;
    }
}

bool TgxConnection::Active() const {
    return schema_ ? schema_->GetActive() : active_;
}

void TgxConnection::SetActive(bool value) {
    if (schema_)
        schema_->SetActive(value);
    else
        active_ = value;
    setState(Active() ? TgxConnectionState::jzsOpen : TgxConnectionState::jzsClosed);
}

bool TgxConnection::Loaded() const {
    return schema_ && schema_->Loaded();
}

void TgxConnection::SetSchema(std::shared_ptr<TjzSchema> schema) {
    if (schema_)
        schema_->Debug().UnregisterProcessNotificator(*schemaDebug_);
    schema_ = std::move(schema);
    watch();
}

TjzCustomProvider* TgxConnection::Provider() const {
    return schema_ ? schema_->GetProvider() : nullptr;
}

TjzDBCustomProvider* TgxConnection::DBProvider() const {
    return dynamic_cast<TjzDBCustomProvider*>(Provider());
}

TjzSchemaDataManager* TgxConnection::DataManager() const {
    TjzDBCustomProvider* provider = DBProvider();
    return provider ? &dynamic_cast<TjzSchemaDataManager&>(*provider->DataManager()) : nullptr;
}

TjzSchemaDataManager& TgxConnection::dataManager() const {
    TjzSchemaDataManager* manager = DataManager();
    if (!manager)
        throw EgxException("Соединение не связано с базой данных: запрос выполнить нельзя.");
    return *manager;
}

bool TgxConnection::Open(std::shared_ptr<TjzSchema> schema, const QString& connectionString, bool loginPrompt) {
    if (schema)
        SetSchema(std::move(schema));
    else if (!schema_)
        SetSchema(TjzSchema::createSchema(TjzSchemaWorkMode::wmApplication));
    setState(TgxConnectionState::jzsConnecting);
    lastError_.clear();
    try {
        if (loginPrompt && manager_) {
            TvrDBInformations& list = manager_->DBInformations();
            list.SetConnectionSchema(schema_.get());
            list.SetActiveConnection(this);
            // A login given up leaves the connection closed.
            if (!list.ShowLoginDialog(manager_->LoginVisibleParts(), true, true)) {
                setState(TgxConnectionState::jzsClosed);
                return false;
            }
        } else {
            schema_->Open(connectionString, true);
        }
        // A dictionary that loaded only in part is not open: saving it would lose what did not load.
        if (!schema_->LoadErrors().empty()) {
            const QString message = schema_->LoadErrors().front().message;
            schema_->Close();
            throw EgxException(message);
        }
        refuseUnknownOrLockedUser();
        setState(TgxConnectionState::jzsOpen);
    } catch (const EgxException& error) {
        lastError_ = error.message();
        publish(TgxConnectionState::jzsClosed, 0, error.message());
        setState(TgxConnectionState::jzsClosed);
        throw;
    }
    return Active();
}

void TgxConnection::refuseUnknownOrLockedUser() {
    // The server refuses a locked user's login itself (the role cannot log in); SQLite has only the dictionary.
    const TjzCustomProvider* provider = Provider();
    if (!provider || !CText(ExtractParam(provider->GetConnectStr(), "jzProvider"), providerName))
        return;
    if (const QString refusal = loginRefusal(*schema_, ConnectionSettings::parse(provider->GetConnectStr()));
        !refusal.isEmpty()) {
        schema_->Close();
        throw EgxException(refusal);
    }
}

bool TgxConnection::Open(bool loginPrompt) {
    const TjzCustomProvider* provider = Provider();
    return Open(nullptr, provider ? provider->GetConnectStr() : QString(), loginPrompt);
}

void TgxConnection::Close() {
    queries_->Clear();
    if (schema_)
        schema_->Close();
    setState(TgxConnectionState::jzsClosed);
}

void TgxConnection::InitSchema(TjzSchemaWorkMode workMode) {
    if (schema_)
        schema_->SetWorkMode(workMode);
    else
        SetSchema(TjzSchema::createSchema(workMode));
}

void TgxConnection::SetConnectionString(const QString& connectionString) {
    if (TjzCustomProvider* provider = jzProviderManager().GetProvider(connectionString, schema_.get(), true, true))
        schema_->SetProvider(provider);
}

void TgxConnection::SetProviderByName(const QString& providerName) {
    if (TjzCustomProvider* provider = jzProviderManager().GetProviderByName(providerName, schema_.get()))
        schema_->SetProvider(provider);
}

QString TgxConnection::BDSettingPrefix() const {
    const TjzDBCustomProvider* provider = DBProvider();
    return provider ? provider->GetServerHostName() + '_' + provider->GetDataBaseName() : QString();
}

TjzCustomQuery* TgxConnection::keep(std::unique_ptr<TjzCustomQuery> query) {
    if (!query)
        return nullptr;
    TjzCustomQuery* kept = query.release();
    queries_->Add(*kept);
    return kept;
}

TjzCustomQuery* TgxConnection::CreateQuery() {
    TjzSchemaDataManager* manager = DataManager();
    return manager ? keep(manager->CreateQuery(QString(), {}, false)) : nullptr;
}

TjzCustomQuery* TgxConnection::OpenQuery(const QString& sql, const TjzQueryMode& mode, bool autoOpen) {
    return keep(dataManager().CreateQuery(sql, mode, autoOpen));
}

TjzCustomQuery* TgxConnection::OpenQuery(const QString& sql, const QVariantList& arguments, const TjzQueryMode& mode,
                                         bool autoOpen) {
    std::unique_ptr<TjzCustomQueryInfo> info = jzSchemaQueryInfo(DBProvider(), TjzQueryType::qtSQL);
    info->SetSQLText(sql);
    info->SetQueryMode(mode);
    info->SetAutoOpen(autoOpen);
    for (int i = 0; i < arguments.size(); ++i)
        info->Parametrs().AddParametr(Format("P%d", i + 1), static_cast<QMetaType::Type>(arguments[i].type()),
                                      fromSqlValue(arguments[i]));
    return OpenQuery(std::move(info));
}

TjzCustomQuery* TgxConnection::OpenQuery(std::unique_ptr<TjzCustomQueryInfo> info) {
    TjzSchemaDataManager* manager = DataManager();
    if (!manager)
        return nullptr;
    const bool autoOpen = info->AutoOpen();
    TjzCustomQuery* query = keep(manager->CreateQuery(std::move(info)));
    if (query && autoOpen && !query->GetActive())
        query->Open();
    return query;
}

TjzCustomQuery* TgxConnection::OpenQuery(TjzTable& table) {
    return OpenQuery(gxMakeTableQueryInfo(*this, table));
}

void TgxConnection::CloseQuery(TjzCustomQuery* query) {
    if (!query || query->Queres() != queries_.get())
        return;
    queries_->Remove(*query);
}

std::unique_ptr<TjzQueryLink> TgxConnection::GetQueryLink(const QString& queryGuid, bool allowClone) {
    for (int i = 0; i < queries_->Count(); ++i)
        if (TjzCustomQuery& query = queries_->GetItem(i); CText(query.GUID, queryGuid))
            return std::unique_ptr<TjzQueryLink>(query.LinkQuery(nullptr, allowClone));
    return nullptr;
}

std::unique_ptr<TjzQueryLink> TgxConnection::GetQueryLink(const TjzCustomQueryInfo& info, bool allowClone) {
    if (!allowClone)
        return nullptr;
    TjzCustomQuery* query = queries_->FindQueryByQueryInfo(info);
    return query ? std::unique_ptr<TjzQueryLink>(query->LinkQuery(nullptr, true)) : nullptr;
}

void TgxConnection::LinkQueryLink(TjzQueryLink& link, std::unique_ptr<TjzCustomQueryInfo> info, bool allowClone) {
    if (TjzCustomQuery* query = OpenQuery(std::move(info)))
        query->LinkQuery(&link, allowClone);
}

std::unique_ptr<DataSet> TgxConnection::CreateDS(const QString& sql, const QVariantList& arguments, bool autoOpen) {
    return dataManager().CreateDataSet(sql, arguments, autoOpen);
}

void TgxConnection::ExecuteSQL(const QStringList& sql, bool threadMode) {
    dataManager().ExecuteSQL(sql, threadMode);
}

void TgxConnection::ExecuteSQL(const QString& sql, bool threadMode) {
    dataManager().ExecuteSQL(sql, threadMode);
}

Variant TgxConnection::GetSQLResult(const QString& sql, const QString& resultField, bool raise) {
    return dataManager().GetSQLResult(sql, resultField, raise);
}

Variant TgxConnection::GetSQLResult(const QString& sql, const QVariantList& arguments, const QString& resultField,
                                    bool raise) {
    return dataManager().GetSQLResult(sql, arguments, resultField, raise);
}

void TgxConnection::GetSQLListResult(const QString& sql, QStringList& list, bool displayText,
                                     const QString& resultField, bool raise) {
    dataManager().GetSQLListResult(sql, list, displayText, resultField, raise);
}

QString TgxConnection::GetSQLListResult(const QString& sql, const QString& delimiter, bool displayText,
                                        const QString& resultField, bool raise) {
    return dataManager().GetSQLListResult(sql, delimiter, displayText, resultField, raise);
}

double TgxConnection::GetNewID(const QString& tableName) {
    TjzTable* table = schema_ ? schema_->TableByBaseName(tableName) : nullptr;
    return table ? GetNewID(*table) : -1;
}

double TgxConnection::GetNewID(TjzTable& table) {
    TjzDBCustomProvider* provider = DBProvider();
    return provider ? provider->GetNewIDValue(table) : -1;
}

// The manager.

TgxConnectionManager::TgxConnectionManager() {
    SetDefaultConnection(&Add(nullptr, {}, false));
}

TgxConnectionManager::~TgxConnectionManager() {
    gxPrint("TgxConnectionManager.Destroy");
    connections_.clear();
}

TgxConnection& TgxConnectionManager::Add(std::shared_ptr<TjzSchema> schema, const QString& connectionString,
                                         bool loginPrompt) {
    (void)loginPrompt;
    if (!connectionString.isEmpty() && !jzProviderManager().ProviderExist(connectionString))
        SchemaError(
            Format("Не найден провайдер для строки соединения \"%s\".", maskConnectionString(connectionString)));
    connections_.push_back(std::make_unique<TgxConnection>(this));
    TgxConnection& connection = *connections_.back();
    if (schema)
        connection.SetSchema(std::move(schema));
    return connection;
}

TgxConnection* TgxConnectionManager::DefaultConnection() const {
    for (const auto& connection : connections_)
        if (connection->Default())
            return connection.get();
    return nullptr;
}

void TgxConnectionManager::SetDefaultConnection(const TgxConnection* connection) {
    for (auto& one : connections_)
        one->SetDefault(one.get() == connection);
}

TjzSchema* TgxConnectionManager::DefaultSchema() const {
    const TgxConnection* connection = DefaultConnection();
    return connection ? connection->Schema() : nullptr;
}

TjzSchemaDataManager* TgxConnectionManager::DefaultDataManager() const {
    const TgxConnection* connection = DefaultConnection();
    return connection ? connection->DataManager() : nullptr;
}

TvrDBInformations& TgxConnectionManager::DBInformations() {
    if (!dbInformations_) {
        dbInformations_ = std::make_unique<TvrDBInformations>();
        dbInformations_->Load();
    }
    return *dbInformations_;
}

QStringList TgxConnectionManager::InitPoviders(const QString& path) {
    const QString folder = path.isEmpty() ? QCoreApplication::applicationDirPath() : path;
    const QStringList failures = loadProviderPackages(folder);
    for (const QString& failure : failures)
        DoPrint(failure);
    return failures;
}

void TgxConnectionManager::DoPrint(const QString& text) {
    gxPrint(text);
}

TgxConnectionManager& gxConnectionManager() {
    static TgxConnectionManager manager;
    return manager;
}

TjzSchema* gxDefaultSchema() {
    return gxConnectionManager().DefaultSchema();
}

TgxConnection* gxDefaultConnection() {
    return gxConnectionManager().DefaultConnection();
}

std::unique_ptr<TjzCustomQueryInfo> gxMakeTableQueryInfo(TgxConnection& connection, TjzTable& table) {
    std::unique_ptr<TjzCustomQueryInfo> info = jzSchemaQueryInfo(connection.DBProvider(), TjzQueryType::qtInfo);
    info->SetMainSchemaObject(&table);
    info->SetAutoOpen(true);
    return info;
}

} // namespace kivo::db
