#pragma once

#include "framework/core/objects/info.h"
#include "framework/database/commands.h"
#include "framework/schema/core/provider.h"

#include <QSet>
#include <QStringList>

#include <memory>

/// What every provider that keeps the dictionary in a database shares: the credentials of the connection string,
/// the work mode, the provider's own script into which a save writes its statements, generation with parameters,
/// new key values and typed access to its SQL handlers.
namespace kivo::db {

class TjzSQLDBCustomHandler;
class TjzDataManager;
class Connection;

enum class TgxDBProviderFeature : std::uint8_t {
    ftCreateDatabase,
    ftGenerateContentDatabase,
    ftNidedAuth,
    ftInternalAuth,
    ftGeometry,
    ftGeometryOGC
};
inline uint qHash(TgxDBProviderFeature feature, uint seed = 0) {
    return ::qHash(static_cast<int>(feature), seed);
}
using TgxDBProviderFeatures = QSet<TgxDBProviderFeature>;

/// One named value of a generation run.
class TjzDBGenerateParam : public TgxInfo {
public:
    static const ClassDescriptor& staticDescriptor();
    const ClassDescriptor& descriptor() const override { return staticDescriptor(); }
    const QString& Name() const { return name_; }
    void SetName(const QString& value) { name_ = value; }
    const Variant& Value() const { return value_; }
    void SetValue(const Variant& value) { value_ = value; }
    /// Empty for an unassigned or null value.
    QString ValueAsString() const { return V2S(value_); }

private:
    QString name_;
    Variant value_;
};

/// The parameters of a generation run; read from and written to XML as every info list.
class TjzDBGenerateParams : public TgxInfoList {
public:
    TjzDBGenerateParam& Add(const QString& name, const Variant& value);
    /// In any letter case; null when absent.
    TjzDBGenerateParam* GetParamByName(const QString& name) const;
    bool GetParamExist(const QString& name) const { return GetParamByName(name) != nullptr; }

protected:
    const ClassDescriptor& ItemClass(XmlNode node) const override;
};

/// The credentials of a connection string.
struct AuthParams {
    QString userName;
    QString password;
    bool osAuthent = false;
};

/// The base of the database providers. A database system's provider supplies its kind, its command classes, its
/// data manager and the generation itself, and runs the script on Commit.
class TjzDBCustomProvider : public schema::TjzCustomProvider {
public:
    static const ClassDescriptor& staticDescriptor();
    const ClassDescriptor& descriptor() const override { return staticDescriptor(); }
    ~TjzDBCustomProvider() override;

    schema::TjzDBProviderWorkMode WorkMode() const { return workMode_; }
    void SetWorkMode(schema::TjzDBProviderWorkMode value) { workMode_ = value; }
    bool FullGenerate() const { return fullGenerate_; }
    void SetFullGenerate(bool value) { fullGenerate_ = value; }
    bool SaveRecursive() const { return saveRecursive_; }
    void SetSaveRecursive(bool value) { saveRecursive_ = value; }
    bool OpenGISSupported() const { return openGISSupported_; }
    QStringList& SQLCash() { return sqlCash_; }
    /// Every metadata statement of a save lands here.
    TjzDBCustomCommands& ProviderCommands() const { return *providerCommands_; }
    /// A new, empty script of the database system's class; the caller owns it.
    std::unique_ptr<TjzDBCustomCommands> CreateCommands() { return GetCommandsClass(); }

    virtual TjzDataManager* GetDataManager() const { return nullptr; }
    TjzDataManager* DataManager() const { return GetDataManager(); }
    /// The open connection to the database, or null.
    virtual Connection* GetInternalConnection() const { return nullptr; }
    Connection* InternalConnection() const { return GetInternalConnection(); }
    virtual QString GetUserName() const { return GetConnectParametr("User_Name"); }
    virtual QString GetPassword() const { return GetConnectParametr("Password"); }
    virtual QString GetWindowsAuth() const { return {}; }
    virtual QString GetServerHostName() const { return {}; }
    virtual QString GetServerName() const { return {}; }
    virtual QString GetDataBaseName() const { return {}; }
    virtual QString GetBasicUserName() const = 0;
    virtual int GetServerPort() const { return -1; }
    virtual QString GetADOConnectionString() const { return {}; }
    QString UserName() const { return GetUserName(); }
    QString Password() const { return GetPassword(); }
    QString ServerName() const { return GetServerName(); }
    int ServerPort() const { return GetServerPort(); }
    QString ServerHostName() const { return GetServerHostName(); }
    QString DataBaseName() const { return GetDataBaseName(); }
    QString BasicUserName() const { return GetBasicUserName(); }

    /// The connection string with that credential written in; the base leaves it unchanged.
    virtual QString ChangeUserName(const QString& connectStr, const QString& value) const;
    virtual QString ChangePassWord(const QString& connectStr, const QString& value) const;
    virtual QString ChangeDatabase(const QString& connectStr, const QString& value) const;
    virtual QString ChangeInternalAuth(const QString& connectStr, bool value) const;
    /// "User_Name", "Password" and "OSAuthent" ("Yes" or "1") of a connection string.
    static AuthParams ExtractAuthParams(const QString& connectStr);
    virtual TgxDBProviderFeatures GetProviderFeatures() const { return {}; }
    virtual schema::TjzDBMSType GetDBMSType() const = 0;
    virtual void GetInstanceList(QStringList& list) const = 0;
    virtual void GetDatabaseList(QStringList& list) const = 0;
    virtual QString GetDefaultConnectionString(const TjzDBGenerateParams& params) const = 0;
    /// Binds a value to a command's parameter.
    virtual void SetStreamParameter(TjzDBCustomCommand& command, const QString& name, const QByteArray& stream);
    virtual void SetGlyphParameter(TjzDBCustomCommand& command, const QString& name, const QByteArray& bitmap);
    virtual void SetTextParameter(TjzDBCustomCommand& command, const QString& name, const QString& text);

    /// Parameters into the schema, the database created on request, then the whole schema into the script.
    virtual void Generate(schema::TjzCustomSchema& schema, TjzDBCustomCommands& script,
                          const TjzDBGenerateParams* params, bool createDatabase);
    virtual void CreateDatabase(schema::TjzCustomSchema& schema, TjzDBCustomCommands& script,
                                const TjzDBGenerateParams* params);
    virtual void GenerateParamToSchema(schema::TjzCustomSchema& schema, const TjzDBGenerateParams& params);
    virtual void AfterGenerate(TjzDBCustomCommands& script) { (void)script; }
    /// Writes the whole schema into the script.
    virtual void Generate(schema::TjzCustomSchema& schema, TjzDBCustomCommands& script) = 0;
    virtual void DisConnect();

    void SetActive(bool value) override;
    void InitParametrs() override;
    void Connect() override;
    void Open() override;
    void DoAfterLoad() override;
    void BeforeSave() override;
    /// The changed objects' statements into the provider's script: tables and fields first, each group from the
    /// last changed. An object whose statements cannot be written, or that has no handler, fails the save.
    void SaveSchema(schema::TjzCustomSchema& schema) override;

    double GetNewIDValue(const QString& tableName);
    double GetNewIDValue(schema::TjzObject& object);
    void RefreshCache(bool raiseExcept);
    TjzSQLDBCustomHandler* GetDBHandlerByIndex(int index) const;
    TjzSQLDBCustomHandler* GetDBHandlerByObject(const schema::TjzCustomObject& object) const;
    /// The first handler whose object class is exactly that class.
    TjzSQLDBCustomHandler* GetHandlerByObjectClass(const ClassDescriptor& objectClass) const;

protected:
    /// The script class of the database system.
    virtual std::unique_ptr<TjzDBCustomCommands> GetCommandsClass() = 0;
    void Create(schema::TjzCustomSchema* schema) override;
    /// Saves one object of the modified list through its handler.
    void saveObject(schema::TjzObject& object);

private:
    QStringList sqlCash_;
    schema::TjzDBProviderWorkMode workMode_ = schema::TjzDBProviderWorkMode::wmOnlySQL;
    bool fullGenerate_ = false;
    std::unique_ptr<TjzDBCustomCommands> providerCommands_;
    bool openGISSupported_ = false;
    bool saveRecursive_ = false;
};

} // namespace kivo::db
