#pragma once

#include "framework/core/objects/info.h"
#include "framework/core/xml.h"

#include <QStringList>

#include <functional>

#include <memory>
#include <vector>

namespace kivo {
class IniFile;
} // namespace kivo

/// The user's list of databases: an entry per database (a name and a connection string), the default one, the last
/// user name, the saved password and the choice of integrated login, kept in `databaseinfo.xml`. The login turns
/// the chosen entry and the credentials into the connection string a schema opens with.
namespace kivo::schema {

class TDBCustomInformations;
class TDBInfo;
class TjzCustomSchema;

/// What a further kind of entry keeps in the entry's element, after its own attributes.
class TDBCustomExtendedInformation {
public:
    explicit TDBCustomExtendedInformation(TDBInfo& owner) : owner_(owner) {}
    virtual ~TDBCustomExtendedInformation() = default;
    TDBInfo& Owner() const { return owner_; }
    virtual void LoadXML(XmlNode node) { (void)node; }
    virtual void SaveXML(XmlNode node) const { (void)node; }

private:
    TDBInfo& owner_;
};

/// One database of the list.
class TDBInfo : public TgxInfo {
public:
    static const ClassDescriptor& staticDescriptor();
    const ClassDescriptor& descriptor() const override { return staticDescriptor(); }
    explicit TDBInfo(TDBCustomInformations* informations);

    TDBCustomInformations* Informations() const { return informations_; }
    const QString& DBName() const { return name_; }
    /// A rename outside loading marks the list changed.
    void SetDBName(const QString& value);
    const QString& ConnectionString() const { return connectionString_; }
    void SetConnectionString(const QString& value) { connectionString_ = value; }
    /// The connection string's "jzProvider".
    QString ProviderName() const;
    /// The registered provider class of that name, or null.
    const ClassDescriptor* ProviderClass() const;
    QString VisibleProviderName() const;
    TDBCustomExtendedInformation* ExtendedInformation() const { return extended_.get(); }

    /// The element `Item`: `Name` and `ConnectionString`, whose passwords the secret store protects.
    void LoadXML(XmlNode node);
    void SaveXML(XmlNode node) const;

private:
    TDBCustomInformations* informations_;
    QString name_;
    QString connectionString_;
    std::unique_ptr<TDBCustomExtendedInformation> extended_;
};

enum class TDBState : std::uint8_t { stNormal, stLoading };
enum class TgxDbInformationStorageType : std::uint8_t { itXML, itIniFile };

class TDBCustomInformations {
public:
    TDBCustomInformations();
    virtual ~TDBCustomInformations();
    TDBCustomInformations(const TDBCustomInformations&) = delete;
    TDBCustomInformations& operator=(const TDBCustomInformations&) = delete;

    int Count() const { return static_cast<int>(items_.size()); }
    TDBInfo& GetDBInfo(int index) const { return *items_.at(index); }
    TDBInfo& Items(int index) const { return GetDBInfo(index); }
    /// In any letter case; null when none.
    TDBInfo* ItemsByName(const QString& name) const;
    int Add(std::unique_ptr<TDBInfo> info);
    void Delete(int index);
    void Delete(const TDBInfo& info);
    /// Swaps two entries (the list editor's reordering).
    void Exchange(int first, int second);

    bool Modify() const { return modify_; }
    void SetModify(bool value) { modify_ = value; }
    TDBState State() const { return state_; }
    const QString& DefaultDBName() const { return defaultDBName_; }
    void SetDefaultDBName(const QString& value) { defaultDBName_ = value; }
    /// The entry of the default name, else the first one (whose name then becomes the default).
    TDBInfo* DefaultDB();
    void SetDefaultDB(const TDBInfo* info);
    int ItemIndex() const;
    void SetItemIndex(int index);
    const QString& ActiveConnectionString() const { return activeConnectionString_; }
    void SetActiveConnectionString(const QString& value) { activeConnectionString_ = value; }
    const QString& UserName() const { return userName_; }
    void SetUserName(const QString& value);
    const QString& UserPass() const { return userPass_; }
    void SetUserPass(const QString& value);
    bool WindowsAuth() const { return windowsAuth_; }
    void SetWindowsAuth(bool value);
    const QString& FileName() const { return fileName_; }
    void SetFileName(const QString& value) { fileName_ = value; }
    const QString& UserNameAttributeName() const { return userNameAttribute_; }
    void SetUserNameAttributeName(const QString& value) { userNameAttribute_ = value; }
    TgxDbInformationStorageType StorageType() const { return storageType_; }
    void SetStorageType(TgxDbInformationStorageType value) { storageType_ = value; }
    TjzCustomSchema* ConnectionSchema() const { return connectionSchema_; }
    void SetConnectionSchema(TjzCustomSchema* schema) { connectionSchema_ = schema; }
    void* ActiveConnection() const { return activeConnection_; }
    void SetActiveConnection(void* connection) { activeConnection_ = connection; }
    IniFile* LocalIniFile() const { return localIniFile_; }
    void SetLocalIniFile(IniFile* ini) { localIniFile_ = ini; }

    /// Appends the file's entries; a missing file leaves the list as it is and marks it changed.
    void LoadXML(const QString& fileName);
    void SaveXML(const QString& fileName);
    virtual void LoadXML(XmlNode root);
    virtual void SaveXML(XmlNode root) const;
    virtual void LoadIniFile(IniFile& ini);
    virtual void SaveIniFile(IniFile& ini) const;
    /// Reads the list once; later calls change nothing.
    void Load();
    /// Writes the list, reading it first when it never was, so that a file is never replaced by a list that did
    /// not know it.
    void Save();
    bool Loaded() const { return loaded_; }

    /// The default entry's provider writes the credentials in: integrated login, or user name and password.
    void UpdateConnectionString(QString& connectionString) const;
    /// Opens the connection schema with the default entry; false, with the user's text of the error, when that
    /// fails.
    bool ConnectToDefaultDB(QString& errorText);
    /// The login dialog of the windows: it shows the list, lets the user choose and connect (through
    /// ConnectToDefaultDB when `autoConnect`) and answers whether the user confirmed.
    using TDBLoginForm = std::function<bool(TDBCustomInformations& list, unsigned visibleParts, bool autoConnect)>;
    static TDBLoginForm& DBLoginFormClass();
    /// The editor of the list that the login opens; the login saves the list after it.
    using TDBEditForm = std::function<void(TDBCustomInformations& list)>;
    static TDBEditForm& DBEditFormClass();
    /// The wizard that makes or changes an entry: it edits the name and the connection string in place (with the
    /// user's credentials written in when `setUserPassword`) and answers whether the user finished it.
    using TDBConfigWizard = std::function<bool(QString& name, QString& connectionString, bool setUserPassword)>;
    static TDBConfigWizard& DBConfigWizard();
    /// Shows the login; without a dialog (no windows) it connects to the default entry with the saved credentials.
    /// On confirmation the schema is loaded when `autoLoad`, and the active connection string kept. The list is
    /// saved afterwards, also after a cancel. Raises with the user's text when a connection without a dialog fails.
    bool ShowLoginDialog(unsigned visibleParts, bool autoConnect, bool autoLoad);

private:
    std::vector<std::unique_ptr<TDBInfo>> items_;
    bool modify_ = false;
    QString defaultDBName_;
    QString activeConnectionString_;
    QString userName_;
    QString userPass_;
    bool windowsAuth_ = false;
    QString fileName_;
    IniFile* localIniFile_ = nullptr;
    TDBState state_ = TDBState::stNormal;
    TjzCustomSchema* connectionSchema_ = nullptr;
    TgxDbInformationStorageType storageType_ = TgxDbInformationStorageType::itXML;
    QString userNameAttribute_ = "LastUser";
    void* activeConnection_ = nullptr;
    bool loaded_ = false;
};

/// The list as the login shows it, with the workspaces of the ini form.
class TvrDBInformations : public TDBCustomInformations {
public:
    QStringList& Workspaces() { return workspaces_; }
    int MaxWorkspaceCount() const { return maxWorkspaceCount_; }
    void SetMaxWorkspaceCount(int value) { maxWorkspaceCount_ = value; }
    bool OpenBuildSQL() const { return openBuildSQL_; }
    void SetOpenBuildSQL(bool value) { openBuildSQL_ = value; }
    const QString& LastWorkspace() const { return lastWorkspace_; }
    void SetLastWorkspace(const QString& value) { lastWorkspace_ = value; }
    /// A new path is appended (its index returned); a known one moves to the front (0).
    int AddWorkspace(const QString& path);

    void LoadXML(XmlNode root) override;
    void SaveXML(XmlNode root) const override;
    void LoadIniFile(IniFile& ini) override;
    void SaveIniFile(IniFile& ini) const override;

private:
    QStringList workspaces_;
    int maxWorkspaceCount_ = 0;
    bool openBuildSQL_ = false;
    QString lastWorkspace_;
};

/// The user's text of a database's error message: wrong name or password, child rows, a required field, missing
/// privileges (of Oracle, PostgreSQL and SQLite), an application's raised text; any other message as it is.
QString CheckDatabaseError(const QString& message);

/// Where the list lives: `databaseinfo.xml` of the user's data folder.
QString databaseListFile();

} // namespace kivo::schema
