#pragma once

#include "framework/schema/core/collection.h"

namespace kivo::schema {

class TjzCustomProvider;
class TjzCustomHandler;
class TjzCustomHandlerAgent;
class TjzProviderManager;

/// What a provider class answers without an instance.
struct ProviderClassInfo {
    /// The name in the connection string's "jzProvider".
    QString providerName;
    QString visibleName;
    QString fileExt;
    /// A file dialog's filter: "Схема (*.xml)".
    QString fileExtFilter;
    QString description;
    QString fullDescription;
    TjzPoviderType providerType = TjzPoviderType::ptFile;
    /// Whether the class can read that file; null for one that reads no files.
    std::function<bool(const QString& fileName)> supportsFile;
    /// Changes a user's password where the class keeps its users (a database server); null for a class that keeps
    /// none. Raises with a message for the user when the change is refused.
    std::function<void(const QString& connectStr, const QString& userName, const QString& oldPassword,
                       const QString& newPassword)>
        changePassword;
    /// The connection string with the user name, the password or integrated login written into the class's own
    /// parameters (what a login puts in); null for a class without credentials.
    std::function<QString(const QString& connectStr, const QString& value)> ChangeUserName;
    std::function<QString(const QString& connectStr, const QString& value)> ChangePassWord;
    std::function<QString(const QString& connectStr, bool value)> ChangeInternalAuth;
    /// Whether the database of that string keeps no passwords, so a login gives none; null for a class whose
    /// databases all check one.
    std::function<bool(const QString& connectStr)> keepsNoPasswords;
};

/// What a handler class answers without an instance: the classes it serves.
struct HandlerClassInfo {
    const ClassDescriptor& (*objectClass)() = nullptr;
    const ClassDescriptor& (*objectsClass)() = nullptr;
};

/// What a handler agent class answers: the handler class it serves.
struct HandlerAgentClassInfo {
    const ClassDescriptor& (*handlerClass)() = nullptr;
};

/// The parameters that a provider's parameter editor asks of the dialog that hosts it.
struct ProviderCredentials {
    QString userName;
    QString password;
    bool systemAuth = false;
};

/// Loads and saves the root collections of a section each, for one provider.
class TjzCustomHandler : public TgxPropertyObject {
public:
    static const ClassDescriptor& staticDescriptor();
    const ClassDescriptor& descriptor() const override { return staticDescriptor(); }
    /// A handler of the class for the provider; raises for a class that is no handler.
    static std::unique_ptr<TjzCustomHandler> createOf(const ClassDescriptor& handlerClass, TjzCustomProvider& provider);
    ~TjzCustomHandler() override;

    /// The name of the storage section of the handler's collection.
    virtual QString GetSectionName() const = 0;
    TjzCustomProvider& Provider() const { return *provider_; }
    TjzCustomSchema* GetSchema() const;
    TjzCustomHandlerAgent* HandlerAgent() const { return agent_.get(); }
    TjzCustomObject* HandledObject() const { return handledObject_; }
    void SetHandledObject(TjzCustomObject* value) { handledObject_ = value; }
    /// The user actions of the handler, filled by its agent.
    QStringList& HandlerActionList() { return actions_; }

    virtual void RegisterActions();
    /// Empties the property-to-storage names; descendants add their pairs after.
    virtual void RefreshReplaceProperties() { replace_.clear(); }
    void SetRepaceProperty(const QString& property, const QString& storage);
    void ClearReplaceProperties() { replace_.clear(); }
    /// The storage name of a property; the property name itself without a pair.
    virtual QString GetReplaceStorageName(const QString& property) const;
    virtual QString GetReplacePropertyName(const QString& storage) const;
    virtual void PrepareAnalize() {}
    virtual void AfterAnalize() {}
    virtual void RefreshCache(bool raiseExcept, bool force);
    virtual void Load(TjzObjects& objects);
    virtual void Save(TjzObjects& objects) = 0;
    virtual void Save(TjzObject& object, bool recursive) = 0;
    /// Fills a blob with its stored content.
    virtual void loadBlobProperty(TjzObject& object, const QString& propertyName, TjzBlobProperty& blob);
    virtual int GetGenStrs(QStringList&) { return 0; }
    virtual int GetChangeStrs(QStringList&) { return 0; }
    /// The classes it serves, asked of the handler class.
    const ClassDescriptor* GetObjectClass() const;
    const ClassDescriptor* GetObjectsClass() const;
    void SetObjectReqModification(TjzCustomObject& object, bool value) { object.SetReqModification(value); }

    /// For factories only: make handlers with createOf().
    TjzCustomHandler() = default;

protected:
    /// The second step of construction; descendants call it first.
    virtual void Create(TjzCustomProvider& provider);

private:
    TjzCustomProvider* provider_ = nullptr;
    TjzCustomObject* handledObject_ = nullptr;
    std::unique_ptr<TjzCustomHandlerAgent> agent_;
    QList<QPair<QString, QString>> replace_;
    QStringList actions_;
};

/// Lets a separately registered class add user actions to a handler.
class TjzCustomHandlerAgent : public TgxPropertyObject {
public:
    static const ClassDescriptor& staticDescriptor();
    const ClassDescriptor& descriptor() const override { return staticDescriptor(); }
    TjzCustomHandler* Handler() const { return handler_; }
    void SetHandler(TjzCustomHandler* value) { handler_ = value; }
    virtual void RegisterActions() {}
    /// The handler class the agent serves, asked of the agent class.
    static const ClassDescriptor* handlerClassOf(const ClassDescriptor& agentClass);
    const ClassDescriptor* GetHandlerClass() const { return handlerClassOf(descriptor()); }

private:
    TjzCustomHandler* handler_ = nullptr;
};

/// Where a schema's metadata lives: chosen by a connection string, with one handler per kind of root collection.
/// Providers are made and owned by the provider manager.
class TjzCustomProvider : public TgxPropertyObject {
public:
    static const ClassDescriptor& staticDescriptor();
    const ClassDescriptor& descriptor() const override { return staticDescriptor(); }
    /// A provider of the class for the schema, with its handlers; raises for a class that is no provider.
    static std::unique_ptr<TjzCustomProvider> createOf(const ClassDescriptor& providerClass, TjzCustomSchema* schema);
    ~TjzCustomProvider() override;

    /// The class's own answers.
    static const ProviderClassInfo& classInfoOf(const ClassDescriptor& providerClass);
    const ProviderClassInfo& classInfo() const { return classInfoOf(descriptor()); }
    /// Whether a login to the database of that string gives no password (see `keepsNoPasswords`); false for no class.
    static bool keepsNoPasswordsOf(const ClassDescriptor* providerClass, const QString& connectStr);
    QString GetProviderName() const { return classInfo().providerName; }
    QString GetVisibleProviderName() const { return classInfo().visibleName; }
    QString GetProviderFileExt() const { return classInfo().fileExt; }
    QString GetProviderFileExtFilter() const { return classInfo().fileExtFilter; }
    virtual QString GetDescription() const { return classInfo().description; }
    virtual QString GetFullDescription() const { return classInfo().fullDescription; }
    TjzPoviderType GetProviderType() const { return classInfo().providerType; }

    /// The schema, or null without one or once it has gone.
    TjzCustomSchema* Schema() const { return link_ ? link_->schema : nullptr; }
    virtual void SetSchema(TjzCustomSchema* schema);
    const QString& SchemaGUID() const { return schemaGuid_; }
    TjzObjectMode ObjectMode() const { return objectMode_; }
    void SetObjectMode(TjzObjectMode value) { objectMode_ = value; }
    const QString& GetConnectStr() const { return connectStr_; }
    void SetConnectStr(const QString& value) { connectStr_ = value; }
    /// A parameter of the connection string; empty when absent.
    QString GetConnectParametr(const QString& name) const;
    /// Replaces the pair in place, or appends it; a value with ";", a quote or a blank is written in double quotes.
    void SetConnectParametr(const QString& name, const QString& value);
    /// The connection string with every password replaced by asterisks, for messages and logs.
    QString maskedConnectStr() const;
    bool GetActive() const { return active_; }
    virtual void SetActive(bool value) { active_ = value; }
    virtual QString GetStatusString() const { return {}; }

    int GetHandlersCount() const { return static_cast<int>(handlers_.size()); }
    TjzCustomHandler& GetHandlerByIndex(int index) const { return *handlers_.at(index); }
    /// The first handler of that class or a descendant; null when none.
    TjzCustomHandler* GetHandlerByHandlerClass(const ClassDescriptor& handlerClass) const;
    /// The first handler whose object class the object is of; by collection class for a collection.
    virtual TjzCustomHandler* GetHandlerByObject(const TjzCustomObject& object) const;
    virtual TjzCustomHandler* GetHandlerByObjects(const TjzObjects& objects) const;
    void RefreshReplaceProperties();

    virtual void InitParametrs() {}
    virtual void Connect() {}
    virtual void Open();
    virtual void Close() { SetActive(false); }
    virtual void DoBeforeLoad() {}
    /// Loads one root collection through its handler; a handler's failure becomes a schema error naming it.
    virtual void Load(TjzObjects& objects);
    virtual void PostLoad() {}
    virtual void DoAfterLoad() {}
    virtual void BeforeSave();
    virtual void AfterSave();
    virtual void BeforeAnalize();
    virtual void AfterAnalize();
    virtual void Analize(TjzCustomSchema&) {}
    virtual void Save(TjzObjects& objects);
    virtual void Save(TjzObject& object);
    /// Writes the schema; the schema's save calls it between BeforeSave and Commit.
    virtual void SaveSchema(TjzCustomSchema& schema) = 0;
    /// Makes the written data permanent; true when the schema may forget its modified objects.
    virtual bool Commit() { return false; }

    /// For factories only: the manager makes providers.
    TjzCustomProvider() = default;

protected:
    /// The second step of construction: the handlers of the class's registration, in order.
    virtual void Create(TjzCustomSchema* schema);
    /// A handler that the provider makes itself (one per collection of its own tables), after the registered ones.
    void AddHandler(std::unique_ptr<TjzCustomHandler> handler) { handlers_.push_back(std::move(handler)); }

private:
    std::shared_ptr<SchemaLink> link_;
    QString schemaGuid_;
    TjzObjectMode objectMode_ = TjzObjectMode::omPersistent;
    std::vector<std::unique_ptr<TjzCustomHandler>> handlers_;
    bool active_ = false;
    QString connectStr_;
};

/// A provider that keeps a schema in one file.
class TjzFileCustomProvider : public TjzCustomProvider {
public:
    static const ClassDescriptor& staticDescriptor();
    const ClassDescriptor& descriptor() const override { return staticDescriptor(); }
    /// Writes one collection: through the handler of its class, else item by item.
    virtual void SaveObjects(TjzObjects& objects);
};

/// The editor of a provider's parameters that the login dialogs host; windows come with the data windows.
class TjzCustomProviderParams {
public:
    using TjzGetAuthBasicParam = std::function<void(ProviderCredentials&)>;

    TjzCustomProviderParams(TjzCustomProvider* provider, bool generate) : provider_(provider) { (void)generate; }
    virtual ~TjzCustomProviderParams() = default;

    TjzCustomProvider* Provider() const { return provider_; }
    bool Generate() const { return false; }
    bool ShowDatabase() const { return showDatabase_; }
    void SetShowDatabase(bool value) { showDatabase_ = value; }
    void SetOnGetAuthTestParam(TjzGetAuthBasicParam callback) { onGetAuthTestParam_ = std::move(callback); }
    /// Asks the hosting dialog for the credentials of a test connection.
    void GetAuthTestParam(ProviderCredentials& credentials) const;

    virtual QString ConnectionString() const = 0;
    virtual void SetConnectionString(const QString& value) = 0;
    virtual bool CheckParametrs(QString& error, const ProviderCredentials& credentials) = 0;
    virtual bool CheckForApply(QString& error) = 0;
    static bool HasSystemAuth() { return true; }

private:
    TjzCustomProvider* provider_;
    bool showDatabase_ = true;
    TjzGetAuthBasicParam onGetAuthTestParam_;
};

/// The pages of a provider's database-generation wizard.
class TjzCustomProviderGenerateWizard {
public:
    explicit TjzCustomProviderGenerateWizard(TjzCustomProvider* provider) : provider_(provider) {}
    virtual ~TjzCustomProviderGenerateWizard() = default;

    TjzCustomProvider* Provider() const { return provider_; }
    int GetPosition() const { return position_; }
    /// Ignored from the page count on.
    void SetPosition(int value);
    void First() { SetPosition(0); }
    void Next() { SetPosition(position_ + 1); }
    /// BOF and EOF of the wizard's pages (the bare names are taken by the C library).
    bool IsBOF() const { return position_ == 0; }
    bool IsEOF() const { return GetCount() == position_ + 1; }
    virtual int GetCount() const { return 0; }
    virtual bool CheckNext() { return true; }
    virtual QString CurrentCaption() const { return {}; }
    virtual QString CurrentHint() const { return {}; }
    virtual void InitParametrs() {}
    virtual void PostParametrs() {}

protected:
    virtual void InternalSetPosition(int position) = 0;

private:
    TjzCustomProvider* provider_;
    int position_ = 0;
};

/// A command that a provider executes.
class TjzProviderCommand {
public:
    explicit TjzProviderCommand(TjzCustomProvider* provider) : provider_(provider) {}
    virtual ~TjzProviderCommand() = default;
    TjzCustomProvider* Provider() const { return provider_; }
    const QString& GeneratedFunction() const { return generatedFunction_; }
    void SetGeneratedFunction(const QString& value) { generatedFunction_ = value; }
    virtual QString SQLText() const = 0;
    virtual void SetSQLText(const QString& value) = 0;
    virtual void SetCommandSQL(const QStringList&) {}
    virtual bool Execute(bool async) = 0;

private:
    TjzCustomProvider* provider_;
    QString generatedFunction_;
};

using ParamsFactory = std::function<std::unique_ptr<TjzCustomProviderParams>(TjzCustomProvider*, bool)>;
using WizardFactory = std::function<std::unique_ptr<TjzCustomProviderGenerateWizard>(TjzCustomProvider*)>;

/// The registration of one provider class: its handlers and agents in order, its parameter editor and wizard.
class TjzProviderLink {
public:
    explicit TjzProviderLink(const ClassDescriptor& providerClass) : providerClass_(&providerClass) {}

    const ClassDescriptor& ProviderClass() const { return *providerClass_; }
    int HandlersCount() const { return static_cast<int>(handlers_.size()); }
    const ClassDescriptor& GetHandlersClass(int index) const { return *handlers_.at(index); }
    int HandlerAgentsCount() const { return static_cast<int>(agents_.size()); }
    const ClassDescriptor& GetHandlerAgentClass(int index) const { return *agents_.at(index); }
    /// Ignored for a class of a name already registered.
    void RegisterHandler(const ClassDescriptor& handlerClass);
    void RegisterHandlerAgent(const ClassDescriptor& agentClass);
    void RegisterProviderParamsClass(QString name, ParamsFactory factory);
    void RegisterGenerateWizard(WizardFactory factory) { wizard_ = std::move(factory); }
    const QString& ParamClassName() const { return paramsName_; }
    const ParamsFactory& ParamClass() const { return params_; }
    const WizardFactory& GenerateWizardClass() const { return wizard_; }
    /// The latest agent of exactly that handler class, else the earliest of an ancestor; null when none.
    const ClassDescriptor* GetHandlerAgentClass(const ClassDescriptor& handlerClass) const;

private:
    const ClassDescriptor* providerClass_;
    std::vector<const ClassDescriptor*> handlers_;
    std::vector<const ClassDescriptor*> agents_;
    QString paramsName_;
    ParamsFactory params_;
    WizardFactory wizard_;
};

/// Registers provider classes with their handlers, makes providers for schemas from connection strings and owns
/// every provider it made.
class TjzProviderManager {
public:
    TjzProviderManager() = default;
    ~TjzProviderManager();
    TjzProviderManager(const TjzProviderManager&) = delete;
    TjzProviderManager& operator=(const TjzProviderManager&) = delete;

    /// Null, and nothing changes, for a class already registered.
    TjzProviderLink* RegisterProviderClass(const ClassDescriptor& providerClass);
    void RegisterHandlerClass(const ClassDescriptor& handlerClass, const ClassDescriptor& providerClass);
    void RegisterHandlerAgentClass(const ClassDescriptor& agentClass, const ClassDescriptor& providerClass);
    void RegisterProviderParamsClass(const QString& name, ParamsFactory factory, const ClassDescriptor& providerClass);
    void RegisterProviderGenerateWizardClass(WizardFactory factory, const ClassDescriptor& providerClass);
    /// Registers the class when it is missing.
    TjzProviderLink& GetProviderLinks(const ClassDescriptor& providerClass);

    int Count() const { return static_cast<int>(links_.size()); }
    int ClassCount() const { return Count(); }
    const ClassDescriptor& GetProviderClassByIndex(int index) const { return links_.at(index)->ProviderClass(); }
    /// Exactly, letter case included; null when none.
    const ClassDescriptor* GetProviderClassByName(const QString& providerName) const;
    int ProviderCount() const { return static_cast<int>(providers_.size()); }
    TjzCustomProvider& GetProviderByIndex(int index) const { return *providers_.at(index); }
    /// The provider class whose parameter editor has that name, in any letter case.
    const ClassDescriptor* GetProviderByParamClass(const QString& paramsName) const;
    /// Whether the string's "jzProvider" names a registered class, in any letter case.
    bool ProviderExist(const QString& connectStr) const;
    /// "Не поддерживается" for a name that no class has.
    QString GetProviderVisibleName(const QString& providerName) const;
    /// The filters of the file providers joined by "|".
    QString GetFileFiltersString() const;
    /// The provider classes that can read the file.
    std::vector<const ClassDescriptor*> providersForFile(const QString& fileName) const;

    /// A provider for the connection string; null when it names no registered class. Without `makeNew` one that
    /// already serves the schema (or none) is taken.
    TjzCustomProvider* GetProvider(const QString& connectStr, TjzCustomSchema* schema, bool setProvider, bool makeNew);
    TjzCustomProvider* GetProvider(const ClassDescriptor& providerClass, TjzCustomSchema* schema, bool setProvider);
    TjzCustomProvider* GetProviderByName(const QString& providerName, TjzCustomSchema* schema);
    /// Frees a provider the manager holds; ignores any other.
    void DeleteProvider(const TjzCustomProvider* provider);
    void DeleteSchema(const TjzCustomProvider* provider) { DeleteProvider(provider); }

private:
    const ClassDescriptor* classByName(const QString& providerName) const;

    std::vector<std::unique_ptr<TjzProviderLink>> links_;
    std::vector<std::unique_ptr<TjzCustomProvider>> providers_;
};

/// The process-wide manager.
TjzProviderManager& jzProviderManager();

/// A connection string's text for messages: the value of every parameter named like a password is replaced.
QString maskConnectionString(const QString& connectStr);
/// A parameter value as a connection string carries it: in double quotes, inner quotes doubled, when it holds ";",
/// a quote or a blank.
QString quoteParameter(const QString& value);
/// The value of a parameter, its quotes taken off.
QString unquoteParameter(const QString& value);

} // namespace kivo::schema
