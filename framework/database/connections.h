#pragma once

#include "framework/core/message_bus.h"
#include "framework/database/queries.h"
#include "framework/schema/connect/database_list.h"
#include "framework/schema/core/progress.h"

#include <memory>
#include <vector>

namespace kivo::schema {
class TjzSchema;
class TjzTable;
class TjzCustomProvider;
} // namespace kivo::schema

/// The connections through which the program opens a dictionary from a connection string and reaches its
/// provider, its data manager and its queries. The manager always has one default connection. States and progress
/// travel on the message bus as database messages.
namespace kivo::db {

class TgxConnectionManager;
class TgxConnection;

enum class TgxConnectionState : std::uint8_t {
    jzsClosed,
    jzsConnecting,
    jzsConnected,
    jzsLoading,
    jzsLoaded,
    jzsOpen,
    jzsSetProgressMax,
    jzsSetProgressPos,
    jzsSetClose,
    jzsExecuting,
    jzsFetching
};

/// A connection's state or progress: the connection in LParam, the state in WParam.
struct TgxDatabaseMessage : TgxMessage {
    TgxDatabaseMessage(TgxConnection* connection, TgxConnectionState state, int value, QString errorString);
    TgxConnection* Connection() const { return reinterpret_cast<TgxConnection*>(LParam); }
    void SetConnection(TgxConnection* value) { LParam = reinterpret_cast<qint64>(value); }
    TgxConnectionState State() const { return static_cast<TgxConnectionState>(WParam); }
    void SetState(TgxConnectionState value) { WParam = static_cast<qint64>(value); }
    TgxConnection* GetConnection() const { return Connection(); }
    TgxConnectionState GetState() const { return State(); }
    int GetValue() const { return Value; }
    void SetValue(int value) { Value = value; }
    const QString& GetErrorString() const { return ErrorString; }
    void SetErrorString(const QString& value) { ErrorString = value; }

    int Value = 0;
    QString ErrorString;
};

/// One opened dictionary with its queries.
class TgxConnection : public TgxMessageHandler {
public:
    explicit TgxConnection(TgxConnectionManager* manager);
    ~TgxConnection() override;
    TgxConnection(const TgxConnection&) = delete;
    TgxConnection& operator=(const TgxConnection&) = delete;

    TgxQueres& Queries() { return *queries_; }
    bool Active() const;
    void SetActive(bool value);
    bool Loaded() const;
    schema::TjzSchema* Schema() const { return schema_.get(); }
    void SetSchema(std::shared_ptr<schema::TjzSchema> schema);
    schema::TjzCustomProvider* Provider() const;
    /// The provider when it keeps a database, else null.
    TjzDBCustomProvider* DBProvider() const;
    TjzSchemaDataManager* DataManager() const;
    bool Default() const { return default_; }
    void SetDefault(bool value) { default_ = value; }
    TgxConnectionState State() const { return state_; }
    TgxConnectionManager* ConnectionManager() const { return manager_; }
    void SetConnectionManager(TgxConnectionManager* value) { manager_ = value; }

    /// Opens and loads the schema from the connection string, or with `loginPrompt` through the manager's database
    /// list and its login; the error of a failed open is published with the closed state and raised again.
    bool Open(std::shared_ptr<schema::TjzSchema> schema, const QString& connectionString, bool loginPrompt);
    bool Open(const QString& connectionString, bool loginPrompt) {
        return Open(nullptr, connectionString, loginPrompt);
    }
    bool Open(bool loginPrompt);
    void Close();
    /// Why the last Open failed; empty when it succeeded or none was tried.
    const QString& LastError() const { return lastError_; }
    void InitSchema(schema::TjzSchemaWorkMode workMode);
    void SetConnectionString(const QString& connectionString);
    void SetProviderByName(const QString& providerName);
    /// The server host and the database: a key prefix for settings of one database.
    QString BDSettingPrefix() const;

    TjzCustomQuery* CreateQuery();
    TjzCustomQuery* OpenQuery(const QString& sql, const TjzQueryMode& mode, bool autoOpen);
    /// The arguments are bound as the text's parameters ("?" in order), never put into the text.
    TjzCustomQuery* OpenQuery(const QString& sql, const QVariantList& arguments, const TjzQueryMode& mode,
                              bool autoOpen);
    TjzCustomQuery* OpenQuery(std::unique_ptr<TjzCustomQueryInfo> info);
    TjzCustomQuery* OpenQuery(schema::TjzTable& table);
    void CloseQuery(TjzCustomQuery* query);
    /// A new link (the caller's) to the query of that GUID; null when none has it.
    std::unique_ptr<TjzQueryLink> GetQueryLink(const QString& queryGuid, bool allowClone);
    /// Only with `allowClone`: a link to the query of an equal description.
    std::unique_ptr<TjzQueryLink> GetQueryLink(const TjzCustomQueryInfo& info, bool allowClone);
    void LinkQueryLink(TjzQueryLink& link, std::unique_ptr<TjzCustomQueryInfo> info, bool allowClone);

    std::unique_ptr<DataSet> CreateDS(const QString& sql, const QVariantList& arguments = {}, bool autoOpen = true);
    void ExecuteSQL(const QStringList& sql, bool threadMode = false);
    void ExecuteSQL(const QString& sql, bool threadMode = false);
    Variant GetSQLResult(const QString& sql, const QString& resultField, bool raise);
    Variant GetSQLResult(const QString& sql, const QVariantList& arguments, const QString& resultField, bool raise);
    void GetSQLListResult(const QString& sql, QStringList& list, bool displayText, const QString& resultField,
                          bool raise);
    QString GetSQLListResult(const QString& sql, const QString& delimiter, bool displayText, const QString& resultField,
                             bool raise);
    /// -1 without a database provider.
    double GetNewID(const QString& tableName);
    double GetNewID(schema::TjzTable& table);

    void ProcessMessage(TgxMessage& message) override;

private:
    void publish(TgxConnectionState state, int value = 0, const QString& error = {});
    void setState(TgxConnectionState state);
    void watch();
    /// Raises with a Russian message when the connection has no database provider.
    TjzSchemaDataManager& dataManager() const;
    TjzCustomQuery* keep(std::unique_ptr<TjzCustomQuery> query);
    /// Closes the dictionary and raises when a SQLite login names no user of the dictionary or a locked one.
    void refuseUnknownOrLockedUser();

    std::shared_ptr<schema::TjzSchema> schema_;
    std::unique_ptr<TgxQueres> queries_;
    bool default_ = false;
    bool active_ = false;
    QString lastError_;
    TgxConnectionManager* manager_ = nullptr;
    TgxConnectionState state_ = TgxConnectionState::jzsClosed;
    std::unique_ptr<schema::TjzProcessStatus> schemaDebug_;
};

class TgxConnectionManager {
public:
    TgxConnectionManager();
    ~TgxConnectionManager();
    TgxConnectionManager(const TgxConnectionManager&) = delete;
    TgxConnectionManager& operator=(const TgxConnectionManager&) = delete;

    /// A new connection; a string that names no registered provider raises "Не найден провайдер…" with its
    /// passwords masked. The string is not applied here.
    TgxConnection& Add(std::shared_ptr<schema::TjzSchema> schema, const QString& connectionString, bool loginPrompt);
    TgxConnection* DefaultConnection() const;
    void SetDefaultConnection(const TgxConnection* connection);
    schema::TjzSchema* DefaultSchema() const;
    TjzSchemaDataManager* DefaultDataManager() const;
    int ConnectionCount() const { return static_cast<int>(connections_.size()); }
    TgxConnection& GetConnection(int index) const { return *connections_.at(index); }
    /// The user's list of databases, read once on first use.
    schema::TvrDBInformations& DBInformations();
    unsigned LoginVisibleParts() const { return loginVisibleParts_; }
    void SetLoginVisibleParts(unsigned value) { loginVisibleParts_ = value; }
    /// Loads the provider packages of the folder (the program's when empty); what failed is told, one line each.
    QStringList InitPoviders(const QString& path);
    void DoPrint(const QString& text);

private:
    std::vector<std::unique_ptr<TgxConnection>> connections_;
    std::unique_ptr<schema::TvrDBInformations> dbInformations_;
    QStringList packages_;
    unsigned loginVisibleParts_ = 0;
};

/// The process-wide manager, made on first use.
TgxConnectionManager& gxConnectionManager();
schema::TjzSchema* gxDefaultSchema();
TgxConnection* gxDefaultConnection();
/// A description of a table's query for the connection's provider, opened when it is made; the caller owns it.
std::unique_ptr<TjzCustomQueryInfo> gxMakeTableQueryInfo(TgxConnection& connection, schema::TjzTable& table);

} // namespace kivo::db
