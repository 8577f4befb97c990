#pragma once

#include "framework/schema/core/debug.h"
#include "framework/schema/core/extended.h"
#include "framework/schema/core/provider.h"

#include "framework/core/message_bus.h"

namespace kivo::schema {

class TjzCustomPackages;

/// The statement terminator of generated SQL.
inline const QString EOsql = ";";

/// Collection classes in the order of their registration.
class TjzObjectsClassList {
public:
    /// Ignored for a class of a name already there, in any letter case.
    void registerClass(const ClassDescriptor& objectsClass);
    void AddClasses(const std::vector<const ClassDescriptor*>& classes);
    int Count() const { return static_cast<int>(classes_.size()); }
    const ClassDescriptor& GetItem(int index) const { return *classes_.at(index); }
    const std::vector<const ClassDescriptor*>& classes() const { return classes_; }

private:
    std::vector<const ClassDescriptor*> classes_;
};

/// The system collection classes, in the order that the concrete schema makes its root collections.
TjzObjectsClassList& jzRootObjects();
/// The application collection classes, made after them.
TjzObjectsClassList& jzAppRootObjects();

/// Sent on the message bus at every change of a schema's state, before SetState returns.
struct TjzSchemaStateMessage : TgxMessage {
    TjzCustomSchema* Schema() const { return reinterpret_cast<TjzCustomSchema*>(LParam); }
    TjzSchemaState State() const { return static_cast<TjzSchemaState>(WParam & 0xFF); }
};

/// A further storage place of a schema, loaded after the main provider and saved by the local save.
class TjzLocalProviderInfo {
public:
    explicit TjzLocalProviderInfo(TjzCustomSchema* schema) : schema_(schema) {}

    TjzCustomProvider* Provider() const { return provider_; }
    void SetProvider(TjzCustomProvider* value) { provider_ = value; }
    const ClassDescriptor* ProviderClass() const { return providerClass_; }
    void SetProviderClass(const ClassDescriptor* value) { providerClass_ = value; }
    const QString& ConnectionString() const { return connectionString_; }
    void SetConnectionString(const QString& value) { connectionString_ = value; }
    TjzCustomSchema* Schema() const { return schema_; }
    /// A new provider for the connection string, in mode omPersistentLocal; none for an empty string.
    void InitLocalProvider();

private:
    TjzCustomSchema* schema_;
    TjzCustomProvider* provider_ = nullptr;
    const ClassDescriptor* providerClass_ = nullptr;
    QString connectionString_;
};

/// The local providers of a schema; the first entry is the default one.
class TjzLocalProviderList {
public:
    explicit TjzLocalProviderList(TjzCustomSchema* schema);

    int Count() const { return static_cast<int>(items_.size()); }
    TjzLocalProviderInfo& GetItems(int index) const { return *items_.at(index); }
    TjzLocalProviderInfo& Add();
    QString GetDefaultConnnectionString() const { return items_.front()->ConnectionString(); }
    void SetDefaultConnnectionString(const QString& value) { items_.front()->SetConnectionString(value); }
    void InitLocalProviders(const QString& prefix);
    /// Makes and opens the provider of every entry with a connection string.
    void Open(const QString& prefix);
    void SetPrefixName(const QString& value) { prefixName_ = value; }

private:
    TjzCustomSchema* schema_;
    QString prefixName_;
    std::vector<std::unique_ptr<TjzLocalProviderInfo>> items_;
};

/// The error of one root collection that failed to load: the schema stays open without it, and refuses to be saved
/// over the source it came from.
struct LoadError {
    QString collection;
    QString message;
};

/// A whole data dictionary: its root collections, its life through the schema states while providers connect, load,
/// analyse and save it, and the work-mode rules of what may be changed. Every state change is sent on the message
/// bus. A schema is made by create(), and is its own schema.
class TjzCustomSchema : public TjzObject {
public:
    static const ClassDescriptor& staticDescriptor();
    const ClassDescriptor& descriptor() const override { return staticDescriptor(); }
    template <typename T = TjzCustomSchema>
    static std::shared_ptr<T> create(TjzSchemaWorkMode workMode) {
        return std::static_pointer_cast<T>(createSchemaOf(T::staticDescriptor(), workMode));
    }
    static std::shared_ptr<TjzCustomSchema> createSchemaOf(const ClassDescriptor& schemaClass,
                                                           TjzSchemaWorkMode workMode);
    ~TjzCustomSchema() override;

    TjzCustomSchema* GetSchema() const override { return const_cast<TjzCustomSchema*>(this); }
    bool HasExtendedProperties() const override { return false; }
    /// Where boxes, questions and progress go; none by default, when messages only reach the caller.
    Ui* GetUi() const { return ui_; }
    void SetUi(Ui* ui) { ui_ = ui; }

    // Root collections.
    int AddROOTObject(const ObjectsPtr& objects);
    int GetRootObjectsCount() const { return static_cast<int>(roots_.size()); }
    /// The root collections in the order they were made.
    const std::vector<ObjectsPtr>& ROOTObjects() const { return roots_; }
    TjzObjects* GetRootObjectItem(int index) const { return roots_.at(index).get(); }
    /// By the collection's class name, so that a collection of another schema finds its counterpart.
    TjzObjects* GetRootObjectsByObjects(const TjzObjects& objects) const;
    /// An instance of the class or a descendant; the special lists answer for their exact classes.
    TjzObjects* GetRootObjectsByObjectsClass(const ClassDescriptor& objectsClass) const;
    /// By the item class's name.
    TjzObjects* GetRootObjectsByObjectClass(const ClassDescriptor& objectClass) const;
    TjzObjects* GetRootObjectsByObject(const TjzObject& object) const;
    TjzObjects* GetRootObjectsByClassEx(const ClassDescriptor& someClass) const;
    TjzObjects* GetRootObjectsByKeyClassName(const QString& keyClassName) const;
    TjzObject* GetObject(const TjzObjects& objects, int index) const;
    TjzObject* GetObjectByID(const TjzObjects& objects, const Variant& id) const;
    TjzObject* GetObjectByID(const ClassDescriptor& someClass, const Variant& id) const;
    TjzExtendedProperties* RootExtendedProperties() const { return rootExtendedProperties_; }
    TjzCustomPackages* Packages() const { return packages_; }
    /// Empties the modified, deleted and error lists, then every root collection.
    virtual void Clear();

    // System and application names.
    void RegisterSystemNames(const QString& names, const ClassDescriptor& objectClass);
    void RegisterAppNames(const QString& names, const ClassDescriptor& objectClass);
    bool IsSystemName(const QString& name, const ClassDescriptor* objectClass = nullptr) const;
    bool IsAppName(const QString& name, const ClassDescriptor* objectClass = nullptr) const;
    int GetSystemNamesCount() const { return systemNames_.size(); }
    int GetAppNamesCount() const { return appNames_.size(); }
    QString GetSystemName(int index) const { return systemNames_.value(index); }
    QString GetAppName(int index) const { return appNames_.value(index); }
    virtual bool GetHasSystemObject() const { return false; }

    // Providers.
    TjzCustomProvider* GetProvider() const { return destinationProvider_ ? destinationProvider_ : provider_; }
    void SetProvider(TjzCustomProvider* value) { provider_ = value; }
    TjzCustomProvider* DestinationProvider() const { return destinationProvider_; }
    TjzCustomProvider* GetDestinationProvider() const { return destinationProvider_; }
    void SetDestinationProvider(TjzCustomProvider* value);
    TjzLocalProviderList& LocalProviders() { return *localProviders_; }
    bool GetActive() const;
    void SetActive(bool value);
    const QString& SourceProviderString() const { return sourceProviderString_; }
    const QString& SourceGUID() const { return sourceGuid_; }

    // State and modes.
    TjzSchemaState State() const { return state_; }
    /// Sends one TjzSchemaStateMessage when the state changes.
    void SetState(TjzSchemaState value);
    TjzSchemaWorkMode WorkMode() const { return workMode_; }
    /// Ignored while the schema is active.
    void SetWorkMode(TjzSchemaWorkMode value);
    bool Loaded() const { return loaded_; }
    TjzSaveMode SaveMode() const { return saveMode_; }
    void SetSaveMode(TjzSaveMode value) { saveMode_ = value; }
    bool AllowApplicationModify() const { return allowApplicationModify_; }
    void SetAllowApplicationModify(bool value) { allowApplicationModify_ = value; }
    bool CheckEdit() const { return checkEdit_; }
    void SetCheckEdit(bool value) { checkEdit_ = value; }
    const QString& PrefixName() const { return prefixName_; }
    void SetPrefixName(const QString& value) { prefixName_ = value; }
    TjzDebug& Debug() { return debug_; }

    // Permissions and events.
    /// Whether the object may be changed, by the work mode and the state.
    bool GetAllowModifyObject(const TjzObject& object) const;
    /// Collections call it before they delete; with `realMode` it fires ejzBeforeDelete.
    virtual bool DeleteObject(TjzObject& object, TjzObjects& objects, bool realMode, TjzObjectList* related);
    /// Checked after loading; false with a message empties the schema.
    virtual bool CheckWorkMode(QString& message);
    using TEventObject = std::function<void(TjzCustomSchema&, TjzObject*, TjzEvents)>;
    void SetOnSchemaEvent(TEventObject callback) { onSchemaEvent_ = std::move(callback); }
    void DoSchemaEvent(TjzObject* object, TjzEvents event);

    // Modification.
    TjzModifitedObjects& ModifitedObjects() { return *modified_; }
    TjzMetadataErrorObjects& MetadataErrorObjects() { return *metadataErrors_; }
    TjzObjectList& DeletedObjects() { return deletedObjects_; }
    /// The modified list or the error list is not empty.
    bool GetModified() const;
    void ClearModifyObjects();
    /// Undoes the deletion of an object while its collection is edited.
    void RecoveryDeletedObject(TjzObjects& objects, TjzObject& object);
    const QStringList& ErrorsSaveStrings() const { return errorsSave_; }

    // Open, load, save, close.
    virtual void Open(TjzCustomProvider* provider, bool load);
    virtual void Open(const QString& connectStr, bool load);
    virtual void Open(bool load);
    virtual void Load();
    /// The root collections that failed in the last load; the schema refuses to be saved over their source.
    const std::vector<LoadError>& LoadErrors() const { return loadErrors_; }
    /// Through the provider, then the local ones.
    virtual void Save(bool clearModify);
    void Save(TjzCustomProvider& provider, bool clearModify);
    virtual void SaveLocal(bool clearModify);
    /// Writes one collection to a file through a new file provider, leaving the schema's providers as they were.
    virtual void SaveObjects(TjzObjects& objects, const QString& connectionString);
    virtual void Close() {}
    void BeginAnalize();
    void EndAnalize();
    void DoAfterLoad() override;
    void DoLoadCompleted() override;
    void CheckUnlinkedObjects();

    /// For factories only: make schemas with create().
    TjzCustomSchema();

protected:
    /// The second step of construction; descendants call it first, then make their root collections.
    virtual void Create(TjzSchemaWorkMode workMode);
    void Create(TjzCustomSchema*, TjzObjectMode) override {}
    /// Loads every root collection through one provider; a failing collection is recorded and the rest goes on.
    void LoadProvider(TjzCustomProvider* provider);
    /// Raises when a collection failed to load from the source that the provider would write.
    void refuseSaveOverFailedSource(const TjzCustomProvider& provider) const;

private:
    friend class TjzObjects;
    void addRootIndex(TjzObjects& objects);

    QStringList errorsSave_;
    QStringList systemNames_;
    QSet<QString> systemNameSet_;
    QStringList appNames_;
    QSet<QString> appNameSet_;
    /// The system names each class registered last, so that every new object of it costs no parsing.
    QHash<const ClassDescriptor*, QString> registeredSystemNames_;
    TjzDebug debug_;
    std::shared_ptr<TjzModifitedObjects> modified_;
    std::shared_ptr<TjzMetadataErrorObjects> metadataErrors_;
    TjzObjectList deletedObjects_{false};
    QString sourceProviderString_;
    QString sourceGuid_;
    TjzCustomProvider* provider_ = nullptr;
    TjzCustomProvider* destinationProvider_ = nullptr;
    TEventObject onSchemaEvent_;
    TjzSaveMode saveMode_ = TjzSaveMode::smMetaDataPhisical;
    bool allowApplicationModify_ = true;
    std::unique_ptr<TjzLocalProviderList> localProviders_;
    TjzExtendedProperties* rootExtendedProperties_ = nullptr;
    TjzCustomPackages* packages_ = nullptr;
    bool checkEdit_ = false;
    QString prefixName_;
    bool loaded_ = false;
    TjzSchemaState state_ = TjzSchemaState::ssAfterCreating;
    TjzSchemaWorkMode workMode_ = TjzSchemaWorkMode::wmSystem;
    std::vector<ObjectsPtr> roots_;
    QHash<QString, TjzObjects*> rootByName_;
    QHash<QString, TjzObjects*> rootByObjectClass_;
    QHash<QString, TjzObjects*> rootByKeyClass_;
    /// The answers of the two look-ups by class that every view and every new object asks, so that the class's name
    /// is not turned to upper case each time; emptied whenever the roots change.
    mutable QHash<const ClassDescriptor*, TjzObjects*> rootByCollectionClass_;
    mutable QHash<const ClassDescriptor*, TjzObjects*> rootByItemClass_;
    std::vector<LoadError> loadErrors_;
    QSet<QString> failedSources_;
    QSet<const TjzCustomProvider*> failedProviders_;
    Ui* ui_ = nullptr;
};

/// Sets the package classes and registers the known extended properties: the first step of a deliverable's
/// start-up, before it registers its collections and providers.
void registerSchemaCore();

} // namespace kivo::schema
