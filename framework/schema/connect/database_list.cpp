#include "framework/schema/connect/database_list.h"

#include "framework/core/errors.h"
#include "framework/core/files.h"
#include "framework/core/ini_file.h"
#include "framework/core/parameters.h"
#include "framework/core/paths.h"
#include "framework/core/text.h"
#include "framework/core/trace.h"
#include "framework/schema/core/provider.h"
#include "framework/schema/core/schema.h"
#include "framework/schema/files/xml_provider.h"
#include "platform/crypto/secret_store.h"

#include <QCoreApplication>

namespace kivo::schema {

namespace {

/// The entries of the workspace list that the login adds itself; they are not stored.
bool isServiceWorkspaceName(const QString& name) {
    return name == QStringLiteral("По умолчанию") || name == QStringLiteral("Восстановить прошлый сеанс");
}

constexpr char defaultProvider[] = "jzADOOracleProvider";

} // namespace

// Entries.

const ClassDescriptor& TDBInfo::staticDescriptor() {
    static const ClassDescriptor descriptor(
        "TDBInfo", &TgxInfo::staticDescriptor(), nullptr,
        {accessor("DBName", &TDBInfo::DBName, &TDBInfo::SetDBName),
         accessor("ConnectionString", &TDBInfo::ConnectionString, &TDBInfo::SetConnectionString),
         accessor("ProviderName", &TDBInfo::ProviderName),
         accessor("VisibleProviderName", &TDBInfo::VisibleProviderName)});
    return descriptor;
}

TDBInfo::TDBInfo(TDBCustomInformations* informations)
    : informations_(informations), extended_(std::make_unique<TDBCustomExtendedInformation>(*this)) {}

void TDBInfo::SetDBName(const QString& value) {
    if (informations_ && !CText(value, name_) && informations_->State() == TDBState::stNormal)
        informations_->SetModify(true);
    name_ = value;
}

QString TDBInfo::ProviderName() const {
    return unquoteParameter(ExtractParam(connectionString_, "jzProvider"));
}

const ClassDescriptor* TDBInfo::ProviderClass() const {
    return jzProviderManager().GetProviderClassByName(ProviderName());
}

QString TDBInfo::VisibleProviderName() const {
    return jzProviderManager().GetProviderVisibleName(ProviderName());
}

void TDBInfo::LoadXML(XmlNode node) {
    if (node.hasAttr("Name"))
        name_ = node.attr("Name");
    if (node.hasAttr("ConnectionString"))
        connectionString_ = withPasswords(node.attr("ConnectionString"), unprotectSecret);
    if (extended_)
        extended_->LoadXML(node);
}

void TDBInfo::SaveXML(XmlNode node) const {
    node.setAttr("Name", name_);
    // A password inside the connection string is kept as the user's secret store protects it, never in the clear.
    node.setAttr("ConnectionString", withPasswords(connectionString_, protectSecret));
    if (extended_)
        extended_->SaveXML(node);
}

// The list.

TDBCustomInformations::TDBCustomInformations() : fileName_(databaseListFile()) {}

TDBCustomInformations::~TDBCustomInformations() = default;

TDBInfo* TDBCustomInformations::ItemsByName(const QString& name) const {
    for (const auto& item : items_)
        if (CText(item->DBName(), name))
            return item.get();
    return nullptr;
}

int TDBCustomInformations::Add(std::unique_ptr<TDBInfo> info) {
    if (state_ == TDBState::stNormal)
        modify_ = true;
    items_.push_back(std::move(info));
    return Count() - 1;
}

void TDBCustomInformations::Delete(int index) {
    items_.erase(items_.begin() + index);
    if (state_ == TDBState::stNormal)
        modify_ = true;
}

void TDBCustomInformations::Exchange(int first, int second) {
    std::swap(items_.at(first), items_.at(second));
    if (state_ == TDBState::stNormal)
        modify_ = true;
}

void TDBCustomInformations::Delete(const TDBInfo& info) {
    for (int i = 0; i < Count(); ++i)
        if (items_[i].get() == &info) {
            Delete(i);
            return;
        }
}

TDBInfo* TDBCustomInformations::DefaultDB() {
    if (defaultDBName_.isEmpty()) {
        if (items_.empty())
            return nullptr;
        defaultDBName_ = items_.front()->DBName();
    }
    return ItemsByName(defaultDBName_);
}

void TDBCustomInformations::SetDefaultDB(const TDBInfo* info) {
    if (!info) {
        defaultDBName_.clear();
        return;
    }
    if (info->DBName() != defaultDBName_)
        modify_ = true;
    defaultDBName_ = info->DBName();
}

int TDBCustomInformations::ItemIndex() const {
    if (defaultDBName_.isEmpty())
        return -1;
    for (int i = 0; i < Count(); ++i)
        if (CText(items_[i]->DBName(), defaultDBName_))
            return i;
    return -1;
}

void TDBCustomInformations::SetItemIndex(int index) {
    defaultDBName_ = items_.at(index)->DBName();
}

void TDBCustomInformations::SetUserName(const QString& value) {
    if (value != userName_)
        modify_ = true;
    userName_ = value;
}

void TDBCustomInformations::SetUserPass(const QString& value) {
    if (value != userPass_)
        modify_ = true;
    userPass_ = value;
}

void TDBCustomInformations::SetWindowsAuth(bool value) {
    if (value != windowsAuth_)
        modify_ = true;
    windowsAuth_ = value;
}

void TDBCustomInformations::LoadXML(const QString& fileName) {
    fileName_ = fileName;
    if (!FileExists(fileName)) {
        modify_ = true;
        return;
    }
    gxPrint(Format("Загрузка информации о базах данных из файла '%s'", fileName));
    const XmlDocument document = XmlDocument::load(fileName);
    LoadXML(document.root());
}

void TDBCustomInformations::LoadXML(XmlNode root) {
    state_ = TDBState::stLoading;
    try {
        const XmlNode databases = root.child("DataBases");
        for (XmlNode node : databases.child("Items").children()) {
            auto info = std::make_unique<TDBInfo>(this);
            info->LoadXML(node);
            Add(std::move(info));
        }
        if (databases) {
            defaultDBName_ = databases.attr("ItemName");
            userName_ = databases.attr(userNameAttribute_);
            // A value protected for another user or machine reads as no password.
            if (databases.hasAttr("UserPassProtected")) {
                try {
                    userPass_ = unprotectSecret(databases.attr("UserPassProtected"));
                } catch (const EgxException&) {
                    userPass_.clear();
                }
            } else {
                userPass_ = databases.attr("UserPass");
            }
            const QString windows = databases.attr("WindowsAuth").trimmed();
            if (CText(windows, {"true", "1"}))
                windowsAuth_ = true;
            else if (CText(windows, {"false", "0"}))
                windowsAuth_ = false;
            else
                throw EConvertError(Format("\"%s\" не является логическим значением (WindowsAuth)", windows));
        }
    } catch (...) {
        state_ = TDBState::stNormal;
        throw;
    }
    state_ = TDBState::stNormal;
    modify_ = false;
}

void TDBCustomInformations::SaveXML(const QString& fileName) {
    XmlDocument document("DatabasesParametrs");
    SaveXML(document.root());
    document.save(fileName);
}

void TDBCustomInformations::SaveXML(XmlNode root) const {
    XmlNode databases = root.addChild("DataBases");
    XmlNode items = databases.addChild("Items");
    for (const auto& item : items_)
        item->SaveXML(items.addChild("Item"));
    databases.setAttr("ItemName", defaultDBName_);
    databases.setAttr(userNameAttribute_, userName_);
    databases.setAttr("UserPassProtected", userPass_.isEmpty() ? QString() : protectSecret(userPass_));
    databases.setAttr("WindowsAuth", windowsAuth_ ? "true" : "false");
}

void TDBCustomInformations::LoadIniFile(IniFile& ini) {
    localIniFile_ = &ini;
    defaultDBName_ = ini.ReadString("Main", "LastDB");
    userName_ = ini.ReadString("Main", userNameAttribute_);
    windowsAuth_ = ini.ReadInteger("Main", "WindowsAuth", 0) != 0;
    state_ = TDBState::stLoading;
    for (const QString& name : ini.names("Connections")) {
        auto info = std::make_unique<TDBInfo>(this);
        info->SetDBName(name);
        QString connection = ini.ReadString("Connections", name);
        if (ExtractParam(connection, "jzProvider").isEmpty())
            connection = CombineStr(connection.endsWith(';') ? connection.chopped(1) : connection, ";",
                                    QString("jzProvider=") + defaultProvider);
        info->SetConnectionString(connection);
        Add(std::move(info));
    }
    state_ = TDBState::stNormal;
    if (defaultDBName_.isEmpty() && !items_.empty())
        defaultDBName_ = items_.front()->DBName();
}

void TDBCustomInformations::SaveIniFile(IniFile& ini) const {
    ini.WriteString("Main", "LastDB", defaultDBName_);
    ini.WriteString("Main", userNameAttribute_, userName_);
    ini.WriteInteger("Main", "WindowsAuth", windowsAuth_ ? 1 : 0);
    ini.EraseSection("Connections");
    for (const auto& item : items_) {
        QString connection = item->ConnectionString();
        if (item->ProviderName() == QLatin1String(defaultProvider))
            connection = SetParamValue(connection, "jzProvider", {}, ParamChange::Delete);
        ini.WriteString("Connections", item->DBName(), connection);
    }
}

void TDBCustomInformations::Load() {
    if (loaded_)
        return;
    if (storageType_ == TgxDbInformationStorageType::itXML) {
        // The user's own list, else one beside the program.
        QString file = fileName_;
        const QString beside = QCoreApplication::applicationDirPath() + "/databaseinfo.xml";
        if (!FileExists(file) && FileExists(beside)) {
            LoadXML(beside);
            fileName_ = file;
            modify_ = true;
        } else {
            LoadXML(file);
        }
    } else if (localIniFile_) {
        LoadIniFile(*localIniFile_);
    }
    loaded_ = true;
}

void TDBCustomInformations::Save() {
    Load();
    if (storageType_ == TgxDbInformationStorageType::itXML) {
        ForceDirectories(ExtractFilePath(fileName_));
        SaveXML(fileName_);
    } else if (localIniFile_) {
        SaveIniFile(*localIniFile_);
        localIniFile_->save();
    }
    modify_ = false;
}

void TDBCustomInformations::UpdateConnectionString(QString& connectionString) const {
    const TDBInfo* info = const_cast<TDBCustomInformations*>(this)->DefaultDB();
    const ClassDescriptor* providerClass = info ? info->ProviderClass() : nullptr;
    if (!providerClass)
        return;
    const ProviderClassInfo& changes = TjzCustomProvider::classInfoOf(*providerClass);
    if (windowsAuth_) {
        if (changes.ChangeInternalAuth)
            connectionString = changes.ChangeInternalAuth(connectionString, true);
        return;
    }
    if (changes.ChangeUserName)
        connectionString = changes.ChangeUserName(connectionString, userName_);
    if (changes.ChangePassWord)
        connectionString = changes.ChangePassWord(connectionString, userPass_);
}

bool TDBCustomInformations::ConnectToDefaultDB(QString& errorText) {
    const TDBInfo* info = DefaultDB();
    if (!info) {
        errorText = "В списке нет базы данных для подключения.";
        return false;
    }
    QString connection = info->ConnectionString();
    UpdateConnectionString(connection);
    if (!connectionSchema_) {
        errorText = "Не задана схема для подключения.";
        return false;
    }
    try {
        connectionSchema_->Open(connection, false);
        return true;
    } catch (const EgxException& error) {
        errorText = CheckDatabaseError(error.message());
        gxPrint(errorText);
        return false;
    }
}

TDBCustomInformations::TDBLoginForm& TDBCustomInformations::DBLoginFormClass() {
    static TDBLoginForm form;
    return form;
}

TDBCustomInformations::TDBEditForm& TDBCustomInformations::DBEditFormClass() {
    static TDBEditForm form;
    return form;
}

TDBCustomInformations::TDBConfigWizard& TDBCustomInformations::DBConfigWizard() {
    static TDBConfigWizard wizard;
    return wizard;
}

bool TDBCustomInformations::ShowLoginDialog(unsigned visibleParts, bool autoConnect, bool autoLoad) {
    Load();
    struct Saving {
        TDBCustomInformations& list;
        ~Saving() {
            try {
                list.Save();
            } catch (const EgxException& error) {
                gxPrint(error.message());
            }
        }
    } saving{*this};
    bool confirmed = false;
    if (const TDBLoginForm& form = DBLoginFormClass()) {
        confirmed = form(*this, visibleParts, autoConnect);
    } else {
        QString error;
        if (!ConnectToDefaultDB(error))
            throw EgxException(error);
        confirmed = true;
    }
    if (!confirmed)
        return false;
    if (autoLoad && connectionSchema_)
        connectionSchema_->Load();
    if (activeConnectionString_.isEmpty())
        if (const TDBInfo* info = DefaultDB())
            activeConnectionString_ = info->ConnectionString();
    UpdateConnectionString(activeConnectionString_);
    return true;
}

// The login's list.

int TvrDBInformations::AddWorkspace(const QString& path) {
    if (!workspaces_.contains(path)) {
        workspaces_ << path;
        return workspaces_.size() - 1;
    }
    workspaces_.move(workspaces_.indexOf(path), 0);
    return 0;
}

void TvrDBInformations::LoadXML(XmlNode root) {
    TDBCustomInformations::LoadXML(root);
    if (const XmlNode databases = root.child("Databases")) {
        lastWorkspace_ = databases.attr("LastWorkspace");
        openBuildSQL_ = CText(databases.attr("OpenBuildSQL"), {"true", "1"});
    }
}

void TvrDBInformations::SaveXML(XmlNode root) const {
    TDBCustomInformations::SaveXML(root);
    if (const XmlNode databases = root.child("Databases")) {
        databases.setAttr("LastWorkspace", lastWorkspace_);
        databases.setAttr("OpenBuildSQL", openBuildSQL_ ? "true" : "false");
    }
}

void TvrDBInformations::LoadIniFile(IniFile& ini) {
    TDBCustomInformations::LoadIniFile(ini);
    workspaces_.clear();
    for (const QString& name : ini.names("Workspaces"))
        workspaces_ << ini.ReadString("Workspaces", name);
    openBuildSQL_ = ini.ReadInteger("Main", "OpenBuildSQL", 0) != 0;
    lastWorkspace_ = ini.ReadString("Main", "LastWorkspace");
}

void TvrDBInformations::SaveIniFile(IniFile& ini) const {
    TDBCustomInformations::SaveIniFile(ini);
    ini.EraseSection("Workspaces");
    for (int i = 0; i < workspaces_.size(); ++i)
        if (!isServiceWorkspaceName(workspaces_[i]))
            ini.WriteString("Workspaces", QString::number(i), workspaces_[i]);
    ini.WriteInteger("Main", "OpenBuildSQL", openBuildSQL_ ? 1 : 0);
    ini.WriteString("Main", "LastWorkspace", lastWorkspace_);
}

// Messages.

QString CheckDatabaseError(const QString& message) {
    struct Known {
        QStringList markers;
        QString text;
    };
    // Oracle's codes and the texts of PostgreSQL and SQLite for the same faults.
    static const std::vector<Known> known{
        {{"ORA-02292:", "violates foreign key constraint", "FOREIGN KEY constraint failed",
          "нарушает ограничение внешнего ключа"},
         "Найдены дочерние записи в других таблицах."},
        {{"ORA-01407:", "violates not-null constraint", "NOT NULL constraint failed", "нарушает ограничение NOT NULL"},
         "Обязательное поле не может быть пустым."},
        {{"ORA-01031:", "permission denied", "attempt to write a readonly database", "нет доступа"},
         "Недостаточно привелегий."},
        {{"ORA-01017:", "password authentication failed", "Peer authentication failed", "role \"", "пользователь \"",
          "не прошёл проверку подлинности"},
         "Не верно введены имя или пароль."},
    };
    for (const Known& one : known)
        for (const QString& marker : one.markers)
            if (message.contains(marker, Qt::CaseInsensitive) &&
                (marker != QLatin1String("role \"") || message.contains("does not exist")))
                return one.text;
    const int raised = message.indexOf("ORA-20001:", 0, Qt::CaseInsensitive);
    if (raised >= 0) {
        const int start = raised + static_cast<int>(qstrlen("ORA-20001:"));
        const int next = message.indexOf("ORA-", start);
        // Without a later code the text runs to the end of the message.
        return message.mid(start, next < 0 ? -1 : next - start).trimmed();
    }
    return message;
}

QString databaseListFile() {
    return userDataPath("vrKivo") + "databaseinfo.xml";
}

} // namespace kivo::schema
