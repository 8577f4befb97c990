#pragma once

#include "framework/schema/core/errors.h"
#include "framework/schema/core/keys.h"
#include "framework/schema/core/types.h"

#include "framework/core/objects/property_object.h"

#include <QDateTime>
#include <QSet>

#include <functional>
#include <memory>
#include <vector>

namespace kivo::schema {

class TjzCustomSchema;
class TjzObjects;
class TjzObject;
class TjzExtendedProperties;
class TjzCustomHandler;
class TjzCustomPackage;
class TjzOldNewObjects;
class TjzBlobProperty;

using ObjectPtr = std::shared_ptr<TjzObject>;
using ObjectsPtr = std::shared_ptr<TjzObjects>;
/// Asked of each object before it is assigned or appended; false leaves it out.
using TjzObjectAssignCheck = std::function<bool(const TjzObject&)>;

/// Where the items of a schema find it. The schema clears it as it goes, so an item that outlives its schema sees
/// none instead of a dangling one.
struct SchemaLink {
    TjzCustomSchema* schema = nullptr;
};

/// The base of every item of the dictionary, single objects and collections alike: its schema, mode, edit status,
/// database status, flags, child collections and extended properties. Items are always held by shared pointers:
/// collections own them, and every other list (caches, the modified list, resolved references) only watches them.
class TjzCustomObject : public TgxPropertyObject, public std::enable_shared_from_this<TjzCustomObject> {
public:
    static const ClassDescriptor& staticDescriptor();
    ~TjzCustomObject() override;
    TjzCustomObject(const TjzCustomObject&) = delete;
    TjzCustomObject& operator=(const TjzCustomObject&) = delete;

    /// The schema, or null without one or once it has gone.
    virtual TjzCustomSchema* GetSchema() const;
    const std::shared_ptr<SchemaLink>& schemaLink() const { return link_; }

    TjzObjectStatus ObjectStatus() const { return status_; }
    virtual void SetObjectStatus(TjzObjectStatus value) { status_ = value; }
    TjzDBObjectStatus DBObjectStatus() const { return dbStatus_; }
    /// Only while the schema analyses, or saves with its physical mode; else "Схема не в режиме анализа.".
    virtual void SetDBObjectStatus(TjzDBObjectStatus value);
    TjzObjectMode ObjectMode() const { return mode_; }
    void SetObjectMode(TjzObjectMode value) { mode_ = value; }
    /// Reads 0: the working count is that of the shared pointers.
    int RefCount() const { return 0; }

    bool Deleted() const { return deleted_; }
    void SetDeleted(bool value) { deleted_ = value; }
    bool Modified() const { return modified_; }
    bool NewObject() const { return newObject_; }
    bool Corrupted() const { return false; }
    bool ReqModification() const { return reqModification_; }
    void SetReqModification(bool value) { reqModification_ = value; }

    /// The collections that belong to this object (a table's fields ...), registered by its constructor.
    const std::vector<TjzObjects*>& ChildObjects() const { return childObjects_; }
    void AddChildObjects(TjzObjects& objects) { childObjects_.push_back(&objects); }

    /// Made on first use; null for an item that has none (an extended property, for one).
    TjzExtendedProperties* ExtendedProperties();
    /// Whether the class has extended properties at all, whether or not they were asked for yet.
    virtual bool HasExtendedProperties() const;
    /// The collection class of the extended properties.
    virtual const ClassDescriptor& GetExtendedPropertyClass() const;

    QString InternalClassName() const { return descriptor().name(); }
    QString GetInternalClassName() const { return InternalClassName(); }
    TjzObjectMode GetObjectMode() const { return mode_; }
    int GetRefCount() const { return 0; }
    /// The class name without its first three characters: TjzTable gives "Table".
    QString GetKeyClassName() const { return keyClassName(descriptor()); }
    static QString keyClassName(const ClassDescriptor& objectClass) { return objectClass.name().mid(3); }
    virtual QString GetDisplayName() const { return GetKeyClassName(); }
    virtual QString GetCaptionClassName() const { return GetKeyClassName(); }

    /// The handler of the schema's provider that loads and saves this item; null without one.
    TjzCustomHandler* GetHandler() const;
    void ActivateHandlerObject();

    /// After a save: the database status from the flags, then every flag false and the status osNormal.
    void ClearStatus();

    virtual void DoAfterLoad() {}
    virtual void DoLoadCompleted() {}
    virtual TjzObjectType GetObjectType() const = 0;
    virtual void Edit() = 0;
    /// The pre-save check: one line per problem.
    virtual void CheckSave(QStringList& errors);

    /// Sets the flag that Post and the collections set.
    void markModified() { modified_ = true; }

protected:
    TjzCustomObject();
    void bindSchema(TjzCustomSchema* schema);
    void setLink(std::shared_ptr<SchemaLink> link) { link_ = std::move(link); }
    void setModified(bool value) { modified_ = value; }
    void setNewObject(bool value) { newObject_ = value; }
    /// The extended properties once made, or null.
    TjzExtendedProperties* madeExtendedProperties() const { return extendedProperties_.get(); }
    void dropExtendedProperties();

private:
    std::shared_ptr<SchemaLink> link_;
    TjzObjectStatus status_ = TjzObjectStatus::osNormal;
    TjzDBObjectStatus dbStatus_ = TjzDBObjectStatus::osdbNotAnalizing;
    TjzObjectMode mode_ = TjzObjectMode::omPersistent;
    bool deleted_ = false;
    bool modified_ = false;
    bool newObject_ = false;
    bool reqModification_ = false;
    std::vector<TjzObjects*> childObjects_;
    std::shared_ptr<TjzExtendedProperties> extendedProperties_;
};

/// One entry of a change log: a property's value before its first change and its latest value.
struct TjzModifyPropertyElement {
    const TjzObject* Owner = nullptr;
    QString PropertyName;
    Variant OldValue;
    Variant NewValue;
    QDateTime DateModify;
};

/// The change log of one object, with the snapshot that an edit takes and a cancel returns to.
class TjzModifyProperties {
public:
    explicit TjzModifyProperties(const TjzObject* owner) : owner_(owner) {}

    const TjzObject* Owner() const { return owner_; }
    int Count() const { return static_cast<int>(entries_.size()); }
    const TjzModifyPropertyElement& GetModifyPropertyElement(int index) const { return entries_.at(index); }
    TjzModifyPropertyElement& GetModifyPropertyElement(int index) { return entries_.at(index); }
    /// True when an entry was added or its new value changed. A value back at its first one drops the entry.
    bool AddModifyProperty(const QString& name, const Variant& oldValue, const Variant& newValue);
    /// The first entry of that name, Latin letters in any case.
    bool FindProperty(const QString& name, int& index) const;
    void Delete(int index) { entries_.erase(entries_.begin() + index); }
    void Clear() { entries_.clear(); }

    void Edit();
    void Post() { std::vector<TjzModifyPropertyElement>().swap(snapshot_); }
    /// The log as it was at Edit; empty without one.
    void Cancel();

private:
    const TjzObject* owner_;
    std::vector<TjzModifyPropertyElement> entries_;
    std::vector<TjzModifyPropertyElement> snapshot_;
};

/// Which object of a source schema became which of the target while schemas are appended or merged, with the lines
/// of what could not be appended.
class TjzOldNewObjects {
public:
    struct TjzOldNewObject {
        std::weak_ptr<TjzObject> OldObject;
        std::weak_ptr<TjzObject> NewObject;
        const TjzObject* oldIdentity = nullptr;
        const TjzObject* newIdentity = nullptr;
        bool PrepareState = true;
    };

    int Count() const { return static_cast<int>(pairs_.size()); }
    const TjzOldNewObject& GetItems(int index) const { return pairs_.at(index); }
    /// Records the pair and marks the new object processed.
    void Add(TjzObject& oldObject, TjzObject& newObject);
    void AddProcessedObject(const TjzObject& object);
    bool ObjectProcessed(const TjzObject& object) const;
    /// Null when no pair has it.
    TjzObject* NewObjectByOldObject(const TjzObject& oldObject) const;
    TjzObject* OldObjectNewByObject(const TjzObject& newObject) const;
    /// The objects already processed in this run, in order.
    std::vector<const TjzObject*> ProcessObjects() const;
    /// The lines of objects that could not be appended, for the one who asked for the merge.
    QStringList& ErrorString() { return errors_; }
    const QStringList& ErrorString() const { return errors_; }

private:
    std::vector<TjzOldNewObject> pairs_;
    std::vector<std::weak_ptr<const TjzObject>> processed_;
    QSet<const TjzObject*> processedSet_;
    QStringList errors_;
};

/// A single item of the dictionary: key, names, package, the edit protocol Edit, Post and Cancel, the change log of
/// its published properties and access to them by name and index.
///
/// Objects are made by create() or createOf(), never by a bare constructor: the second step Create runs the most
/// derived class's overrides (its system names, its child collections).
class TjzObject : public TjzCustomObject {
public:
    static const ClassDescriptor& staticDescriptor();
    const ClassDescriptor& descriptor() const override { return staticDescriptor(); }

    /// A new object of the class T.
    template <typename T>
    static std::shared_ptr<T> create(TjzCustomSchema* schema, TjzObjectMode mode = TjzObjectMode::omPersistent) {
        return std::static_pointer_cast<T>(createOf(T::staticDescriptor(), schema, mode));
    }
    /// A new object of a class that derives from TjzObject; raises for another.
    static ObjectPtr createOf(const ClassDescriptor& objectClass, TjzCustomSchema* schema,
                              TjzObjectMode mode = TjzObjectMode::omPersistent);
    ~TjzObject() override;

    /// The shared pointer that holds this object.
    ObjectPtr self() { return std::static_pointer_cast<TjzObject>(shared_from_this()); }

    const Variant& ID() const { return id_; }
    virtual void SetID(const Variant& value);
    int IntegerID() const { return integerId_; }
    bool KeyIsInteger() const { return keyIsInteger_; }
    virtual QString GetBaseName() const { return baseName_; }
    virtual void SetBaseName(const QString& value);
    const QString& Title() const { return title_; }
    /// Trims blanks and control characters.
    virtual void SetTitle(const QString& value);
    const QString& Remarka() const { return remarka_; }
    virtual void SetRemarka(const QString& value);
    const QString& Hint() const { return hint_; }
    virtual void SetHint(const QString& value);

    /// Null when none was ever set; the package is watched, not held.
    virtual TjzCustomPackage* GetPackage() const;
    /// With null the package ID becomes -1 and the remembered package stays.
    virtual void SetPackage(TjzCustomPackage* value);
    /// The package that the object belongs to, leaving its stored `PackageID` as it is.
    void LinkPackage(TjzCustomPackage* value);
    virtual Variant GetPackageID() const { return packageId_; }
    virtual void SetPackageID(const Variant& value);

    const TjzModifyProperties& ModifyProperties() const { return modifyProperties_; }
    TjzModifyProperties& ModifyProperties() { return modifyProperties_; }
    bool AddedToRoot() const { return addedToRoot_; }
    void SetAddedToRoot(bool value) { addedToRoot_ = value; }
    TjzObjectTypeWork ObjectTypeWork() const { return objectTypeWork_; }
    TjzObjectTypeWork GetObjectTypeWork() const { return objectTypeWork_; }
    QString ObjectClassName() const { return descriptor().name(); }
    QString GetObjectClassName() const { return descriptor().name(); }
    /// The collections this object was added to and that still exist.
    std::vector<TjzObjects*> ParentList() const;

    bool IsSystemObject() const { return GetIsSystem(); }
    bool IsApplicationObject() const { return GetIsApplication(); }
    virtual bool GetIsSystem() const;
    virtual bool GetIsApplication() const;
    bool GetAllowModifyObject() const;

    void Edit() override;
    virtual void Post();
    virtual void Cancel();
    /// Between Edit and Post or Cancel.
    bool IsEditing() const { return editing_; }
    /// Logs one change of a published property; every logged setter calls it before it stores. True when the log
    /// changed.
    virtual bool AddModifyProperty(const QString& name, const Variant& oldValue, const Variant& newValue);
    virtual void SaveState();
    virtual void LoadState();
    /// Modified, new or deleted, and not temporary.
    virtual bool NidedAddToModifitedObjects() const;
    /// The consistency check before a save; false with crDelete has the collection delete the object.
    virtual bool CheckObjects(TjzCheckObjectResult& result);
    /// With `realMode` the extended properties go too, as a stored deletion.
    virtual void InternalDelete(bool realMode);
    /// Appends the objects that go with this one: its extended properties, in the base.
    virtual void GetRelatedObjects(std::vector<ObjectPtr>& objects);
    /// The hook through which descendants refuse a value.
    virtual void ValidatePropertyValue(const QString& name, const Variant& value);
    virtual bool PropertyIsModify(const QString& name) const;
    /// Null when the property has no entry in the change log.
    const TjzModifyPropertyElement* PropertyState(const QString& name) const;
    /// The class's system names, separated by commas.
    virtual QString GetSystemName() const { return {}; }
    virtual bool PropertyMayBeGUID(const QString&) const { return false; }
    virtual QString GetKeyPropertyName() const { return QStringLiteral("ID"); }
    virtual QString GetKeyObjectName() const { return GetBaseName(); }
    virtual QString GetKeyObjectTitle() const { return title_; }
    Variant GetKeyValue() const;
    /// Whether the declared type of that property is "TjzKeyType".
    bool PropertyIsKeyType(const QString& name) const;
    TjzObjectType GetObjectType() const override { return TjzObjectType::otObject; }

    // Published properties by index and by name. Booleans read as 1 or 0, enumerations as their ordinal.
    int GetPropertyCount() const { return static_cast<int>(descriptor().properties().size()); }
    int PropertyCount() const { return GetPropertyCount(); }
    /// Raises for an index outside the table.
    const Property& GetProperty(int index) const;
    const Property* PropertyByName(const QString& name) const { return descriptor().PropertyByName(name); }
    bool PropertyExist(const QString& name) const { return PropertyByName(name) != nullptr; }
    /// The kind's ordinal of the run-time type information: 1 integer, 3 enumeration, 4 float, 7 object, 12 variant,
    /// 16 eight-byte integer, 18 text; 0 for no such property.
    int PropertyType(const QString& name) const;
    int PropertyType(int index) const;
    bool IsObjectProperty(int index) const;
    bool IsObjectProperty(const QString& name) const;
    /// By index a Boolean is no enumeration, by name it is.
    bool IsEnumProperty(int index) const;
    bool IsEnumProperty(const QString& name) const;
    bool IsReadOnlyProperty(const QString& name) const;
    /// The object of an object or collection property; raises for another kind.
    TgxPropertyObject* GetObjectProperty(int index);
    /// Null when there is no such property.
    TgxPropertyObject* GetObjectProperty(const QString& name);
    /// The blob of a picture, blob or stream property, or null.
    TjzBlobProperty* GetBlobProperty(const QString& name);
    TjzBlobProperty* GetBlobProperty(int index);
    Variant GetPropertyValueByIndex(int index) const;
    /// Null, with a note to the Ui of the schema, for a name the class does not publish.
    Variant GetPropertyValueByName(const QString& name) const;
    /// Raises "Ошибка установки свойства ..." when the value does not fit or the setter refuses it.
    void SetPropertyValueByIndex(int index, const Variant& value);
    /// A name the class does not publish is ignored.
    void SetPropertyValueByName(const QString& name, const Variant& value);

    void Assign(TjzObject& source, TjzOldNewObjects* oldNew, const TjzObjectAssignCheck& check = {});
    void AssignWithOldNew(TjzObject& source);
    /// Copies the published properties of an object of this class, key excepted, then appends its extended
    /// properties.
    virtual void AssignObject(TjzObject& source, TjzOldNewObjects* oldNew, TjzAppendMode mode,
                              const TjzObjectAssignCheck& check);
    /// Whether a value is copied: not into a read-only property, nor when its text equals the present one but for
    /// the case of Latin letters. A descendant may change the value.
    virtual bool AllowAssignProperty(const QString& name, Variant& value);
    /// Merges the extended properties of the source.
    virtual void MergeObject(TjzObject& source, TjzOldNewObjects* oldNew, TjzAppendMode mode);

    /// For factories only: make objects with create() or createOf().
    TjzObject();

    /// The published properties that the classes of the dictionary share, for their descriptors.
    static Property idProperty();
    static Property baseNameProperty();
    static Property titleProperty();
    static Property remarkaProperty();
    static Property hintProperty();
    static Property packageIdProperty();

protected:
    /// The second step of construction, overridden by descendants, which call it first.
    virtual void Create(TjzCustomSchema* schema, TjzObjectMode mode);
    void setObjectTypeWork(TjzObjectTypeWork value) { objectTypeWork_ = value; }
    /// Takes the blobs that this object publishes along with its Edit, Post or Cancel: runs that step on each.
    void stepBlobs(void (TjzBlobProperty::*step)());
    /// For setters: logs and stores a value of a logged property.
    template <typename Value>
    void setLogged(const QString& name, Value& field, const Value& value) {
        AddModifyProperty(name, Variant(field), Variant(value));
        field = value;
    }
    /// Merges `source` by assigning its properties, inside an edit of its own when none is open.
    void mergeByAssigning(TjzObject& source, TjzOldNewObjects* oldNew, TjzAppendMode mode);
    /// Logs an enumeration's change by ordinals, then stores it; an unchanged value logs nothing.
    template <typename Enumeration>
    void setLoggedEnum(const QString& name, Enumeration& field, Enumeration value) {
        if (field == value)
            return;
        AddModifyProperty(name, static_cast<int>(field), static_cast<int>(value));
        field = value;
    }
    /// Logs and stores a key; an unchanged key logs nothing.
    void setLoggedKey(const QString& name, Variant& field, const Variant& value) {
        if (field == value)
            return;
        AddModifyProperty(name, field, value);
        field = value;
    }
    /// A text for traces and messages: the value, or asterisks for a password.
    QString shownValue(const Property& property, const Variant& value) const;
    void noteParents(const QString& name, const Variant& oldValue, const Variant& newValue);

private:
    friend class TjzObjects;
    friend class TjzCustomObjects;
    void addParent(TjzObjects& objects);
    void removeParent(const TjzObjects& objects);

    Variant id_;
    int integerId_ = 0;
    // The flags fill the word that the integer key leaves: every object of a dictionary carries them.
    bool keyIsInteger_ = false;
    bool addedToRoot_ = false;
    TjzObjectTypeWork objectTypeWork_ = TjzObjectTypeWork::otwData;
    /// Between Edit and Post or Cancel; a new object stays osNew throughout.
    bool editing_ = false;
    QString baseName_;
    QString title_;
    QString remarka_;
    QString hint_;
    std::vector<std::weak_ptr<TjzObjects>> parents_;
    std::vector<Variant> state_;
    TjzModifyProperties modifyProperties_{this};
    std::weak_ptr<TjzCustomPackage> package_;
    Variant packageId_;
};

/// The bytes behind a large property of an object (pictures, texts, style data): it logs its size changes while its
/// object is edited, keeps a copy to cancel to, and may be fetched lazily through the object's handler.
class TjzBlobProperty : public StreamProperty {
public:
    explicit TjzBlobProperty(TjzObject* object = nullptr, QString propertyName = {})
        : object_(object), propertyName_(std::move(propertyName)) {}

    QByteArray content() const override { return bytes_; }
    /// Replaces the whole content, as a write of all of it after a rewind.
    void setContent(const QByteArray& bytes) override;

    TjzObject* SchemaObject() const { return object_; }
    bool IsNull() const { return isNull_; }
    /// True also empties the content.
    virtual void SetIsNull(bool value);
    const QString& PropertyName() const { return propertyName_; }
    void SetPropertyName(const QString& value) { propertyName_ = value; }
    bool NidedLoad() const { return nidedLoad_; }
    void SetNidedLoad(bool value) { nidedLoad_ = value; }
    TjzBlobPropertyState State() const { return state_; }

    qint64 Size() const { return bytes_.size(); }
    qint64 Position() const { return position_; }
    void SetPosition(qint64 value) { position_ = std::clamp<qint64>(value, 0, bytes_.size()); }
    /// While edited or loading, logs the size change.
    virtual void SetSize(qint64 size);
    /// At the position; while edited, logs the number of bytes written. Zero bytes empty the blob.
    virtual qint64 Write(const QByteArray& bytes);
    QByteArray Read(qint64 count);
    void SetCapacity(qint64 capacity) { bytes_.reserve(capacity); }
    /// For an owner that changed the bytes directly: while edited, logs capacity against size.
    virtual void Modify();
    /// Fetches the content through the handler when it is still to be loaded.
    virtual void Load();
    virtual void Edit();
    virtual void Post();
    virtual void Cancel();
    /// The content as text, by its byte-order mark or as CP1251, each line ended by CR LF.
    QString GetString() const;

private:
    void log(const Variant& before, const Variant& after);

    TjzObject* object_;
    QString propertyName_;
    QByteArray bytes_;
    qint64 position_ = 0;
    bool isNull_ = true;
    bool nidedLoad_ = false;
    TjzBlobPropertyState state_ = TjzBlobPropertyState::bpsNormal;
    QByteArray editCopy_;
};

/// A blob whose content is text.
class TjzTextBlobProperty : public TjzBlobProperty {
public:
    using TjzBlobProperty::TjzBlobProperty;
    QString Text() const { return QString::fromUtf8(content()); }
    /// While edited, logs the change.
    void SetText(const QString& text);
};

/// A published blob, picture or stream property of the member `blob`.
template <typename Class, typename Blob>
Property blobProperty(const QString& name, Blob Class::*blob, PropertyKind kind = PropertyKind::Blob) {
    Property result{.name = name, .kind = kind};
    result.stream = [=](TgxPropertyObject& of) -> StreamProperty* { return &(static_cast<Class&>(of).*blob); };
    return result;
}

} // namespace kivo::schema
