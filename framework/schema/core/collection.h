#pragma once

#include "framework/schema/core/hashed_objects.h"
#include "framework/schema/core/identity_set.h"
#include "framework/schema/core/object.h"

#include <QHash>
#include <QSet>

#include <unordered_map>
#include <variant>

namespace kivo::schema {

/// A list of objects: owning lists hold them, the others only watch them, and an object watched by nobody else is
/// gone from them (GetItem gives null).
class TjzObjectList {
public:
    explicit TjzObjectList(bool ownsObjects = false) : ownsObjects_(ownsObjects) {}

    bool OwnsObjects() const { return ownsObjects_; }
    int Count() const { return static_cast<int>(entries_.size()); }
    /// Null for an object that no longer exists; an index outside the list raises.
    TjzObject* GetItem(int index) const;
    ObjectPtr GetItemPtr(int index) const;
    int Add(TjzObject& object);
    void Insert(int index, TjzObject& object);
    /// -1 when absent.
    int IndexOf(const TjzObject& object) const;
    bool Contains(const TjzObject& object) const { return IndexOf(object) >= 0; }
    /// An owning list lets the object go.
    void Delete(int index);
    /// Ignored when absent.
    void Delete(const TjzObject& object);
    /// Takes the object out; it stays alive as long as anybody else holds it.
    ObjectPtr DeleteNotDestroy(int index);
    void DeleteNotDestroy(const TjzObject& object);
    void Exchange(int first, int second);
    void Move(int from, int to);
    void Clear();
    /// Makes room for `count` entries in all, at least doubling the room it has, so that a list that grows by a
    /// number at a time still grows in steps.
    void Reserve(int count);
    /// Drops the entries of objects that no longer exist.
    void Compact();

private:
    /// An owning list holds its object, a watching one only watches it: one of the two pointers, never both, as a
    /// large collection keeps several lists of a million entries.
    struct Entry {
        std::variant<ObjectPtr, std::weak_ptr<TjzObject>> hold;
        const TjzObject* identity = nullptr;
        /// The object while it lives, null after.
        ObjectPtr object() const {
            const auto* strong = std::get_if<ObjectPtr>(&hold);
            return strong ? *strong : std::get<std::weak_ptr<TjzObject>>(hold).lock();
        }
        bool alive() const {
            const auto* strong = std::get_if<ObjectPtr>(&hold);
            return strong ? *strong != nullptr : !std::get<std::weak_ptr<TjzObject>>(hold).expired();
        }
    };
    Entry entryOf(TjzObject& object) const;

    bool ownsObjects_;
    std::vector<Entry> entries_;
};

/// The information of a collection class that is asked of the class itself.
struct CollectionClassInfo {
    /// The class of its items.
    const ClassDescriptor& (*objectClass)() = nullptr;
};

/// A collection of schema objects: the schema's root collection of one class (stRoot, which owns its objects), a
/// view of the part of a root collection that belongs to one owner (stWithRoot: the fields of one table, the extended
/// properties of one object), or a free list (stStandart: the modified objects). Between Edit and Post additions and
/// deletions go to caches; Post applies them, Cancel drops them. Look-ups by key and base name go through indexes,
/// and a view finds its part of the root through the root's index of the filter property.
class TjzObjects : public TjzCustomObject {
public:
    static const ClassDescriptor& staticDescriptor();

    /// A new collection of the class, which must derive from TjzObjects and name its item class.
    static ObjectsPtr createOf(const ClassDescriptor& objectsClass, TjzCustomSchema* schema,
                               TjzObjectsStorageType storage, TjzCustomObject* owner = nullptr);
    template <typename T>
    static std::shared_ptr<T> create(TjzCustomSchema* schema, TjzObjectsStorageType storage,
                                     TjzCustomObject* owner = nullptr) {
        return std::static_pointer_cast<T>(createOf(T::staticDescriptor(), schema, storage, owner));
    }
    ~TjzObjects() override;

    ObjectsPtr self() { return std::static_pointer_cast<TjzObjects>(shared_from_this()); }

    /// The item class, asked of the collection class itself.
    static const ClassDescriptor* objectClassOf(const ClassDescriptor& objectsClass);
    virtual const ClassDescriptor& GetObjectClass() const;
    TjzObjectType GetObjectType() const override { return TjzObjectType::otObjects; }
    TjzObjectStatus GetObjectStatus() const { return ObjectStatus(); }
    TjzObjectsStorageType StorageType() const { return storage_; }
    bool OwnsObjects() const { return storage_ == TjzObjectsStorageType::stRoot; }
    TjzCustomObject* Owner() const { return owner_; }
    /// A sample of the item class in mode omTemporary, made on first use; null for an abstract item class.
    TjzObject* TempObject();
    /// Sets the own database status and that of every item.
    void SetDBObjectStatus(TjzDBObjectStatus value) override;

    // Reading: by the state of the collection, from the main list, the edit cache or the view's cache.
    virtual int GetCount();
    int Count() { return GetCount(); }
    /// Null for an index outside the collection.
    virtual TjzObject* GetItem(int index);
    ObjectPtr GetItemPtr(int index);
    virtual int IndexOf(const TjzObject& object);
    /// Whether IndexOf finds the object, told without walking the list where the collection's state allows.
    bool HasObject(const TjzObject& object);
    /// Null when none has it.
    TjzObject* GetItemByID(const Variant& id);
    TjzObject* GetItemByBaseName(const QString& baseName);
    TjzObject* GetItemByTitle(const QString& title);
    virtual TjzObject* GetItemByExtendedProperty(const QString& name, const Variant& value);
    /// The first item, in the order GetItem gives them, that `wanted` accepts; null when none does. A view that has
    /// not listed its part yet asks its root's index rather than list it, so that a pass that looks once into the
    /// view of every table lists no table's fields and touches each field once.
    TjzObject* FirstItem(const std::function<bool(TjzObject&)>& wanted);
    /// Appends every item's base name.
    virtual void GetBaseNames(QStringList& names);
    virtual void GetAliases(QStringList& names) { GetBaseNames(names); }

    // Editing.
    void Edit() override;
    virtual void Post();
    virtual void Cancel();
    /// By the rules of the storage type, the collection's status and the schema's state; refusals raise.
    virtual void Add(TjzObject& object);
    virtual void Delete(TjzObject& object);
    void Delete(int index);
    /// Removes an item without the editing rules.
    void InternalDelete(TjzObject& object, bool destroy);
    void InternalDelete(int index, bool destroy);
    /// Hands the object to the schema's DeleteObject.
    bool DeleteObject(TjzObject& object, bool realMode, TjzObjectList* related = nullptr);
    virtual void Clear();
    /// Edit, Clear, Post, and the collection is marked deleted for good.
    void StoredDelete();
    /// Undoes the deletion of an object while the collection is edited.
    void RecoverDeleted(TjzObject& object);

    // New objects.
    /// A temporary key for local and temporary objects, else the largest persistent key plus one, counted on.
    virtual Variant GetNewID(TjzObjectMode mode);
    /// A new object of the item class with a new key and a unique base name, not yet added.
    virtual ObjectPtr GetNewObject(TjzObjectMode mode);
    virtual ObjectPtr GetNewTemplate(TjzObjectMode mode) { return GetNewObject(mode); }
    /// The item class's key name with a number: "Table1", "Table2" ...
    virtual QString GetUniqueBaseName();

    // Merging.
    /// Appends another collection: mirrors are merged, the others added as new; what fails goes to the error lines
    /// of `oldNew` (when given) and the debug log, and the rest goes on.
    virtual void AppendObjects(TjzObjects& source, TjzOldNewObjects* oldNew, TjzAppendMode mode,
                               const TjzObjectAssignCheck& check = {});
    virtual bool AllowAppendObject(TjzObject& object, TjzOldNewObjects* oldNew, TjzAppendMode mode);
    /// The item that corresponds to an object of another schema; null when none does. Each collection says how.
    virtual TjzObject* GetMirrorObject(TjzObject& object);

    // The deleted objects that storage must delete.
    int GetDeletedObjectsCount() const { return seenLists().lastDeleted.Count(); }
    TjzObject* GetDeletedObjects(int index) const { return seenLists().lastDeleted.GetItem(index); }
    /// Deleted objects, new or modified items.
    bool GetHasModify();

    // Views.
    void SetFilter(const QString& propertyName, const Variant& propertyValue);
    /// The filter name of a view whose members no property tells, only IsFilterValid: every item of the root is
    /// asked (the relations of a table, which are those of its fields).
    static constexpr char everyItemFilter[] = "*";
    const QString& FilterPropertyName() const { return filterName_; }
    const Variant& FilterPropertyValue() const { return filterValue_; }
    /// Whether an item of the root belongs to this view; may only narrow the filter property's match.
    virtual bool IsFilterValid(TjzObject& object);
    virtual void RefreshCash(bool force);
    void SetFilterRefreshed(bool value) { filterRefreshed_ = value; }
    /// For a view: appends to its cache.
    void AddToCache(TjzObject& object);
    /// The root collection that serves this view, or null.
    TjzObjects* RootObjects() const;

    // Hooks.
    virtual bool CheckObjects();
    void DoAfterLoad() override;
    void DoLoadCompleted() override;
    /// For a view: adds to the root the items that are not persistent and not yet there.
    virtual void AplicationAddNewObjects();
    virtual bool CheckUniqueKeyValue() const;
    virtual bool GetSaveDeletedObjects() const { return true; }
    /// Descendants raise their own refusals here.
    virtual bool InternalCheckAdd(TjzObject&) { return true; }
    virtual void AfterAddToRoot(TjzObject&) {}
    using RegisterNamesCallback = std::function<void(const QString& names, const ClassDescriptor& objectClass)>;
    /// Descendants register the comma-separated system and application names of their class.
    virtual void RegisterNames(const RegisterNamesCallback& registerSystem, const RegisterNamesCallback& registerApp);

    /// Of a root: room for `count` more items in the main list and the indexes by key and name, so that a loader
    /// that knows how many come does not grow them step by step, each step a walk over all that is there. The index
    /// by ViewFilterProperty is made here, so that the loaded items enter it while they are at hand.
    void ReserveItems(int count);
    /// The items of the main list in order, whatever the status; for loaders and writers.
    std::vector<TjzObject*> mainItems() const;
    /// Of a root: the items whose property has a value that looks up as `value`, through the root's index.
    std::vector<TjzObject*> ItemsWithValue(const QString& propertyName, const Variant& value) {
        return filterCandidates(propertyName, value);
    }

    /// For factories only: make collections with create() or createOf().
    TjzObjects();

protected:
    /// The second step of construction; descendants call it first.
    virtual void Create(TjzCustomSchema* schema, TjzObjectsStorageType storage, TjzCustomObject* owner);
    /// For a view of everyItemFilter: the items of its root that IsFilterValid is asked about; all of them unless a
    /// descendant knows better through the root's indexes.
    virtual std::vector<TjzObject*> EveryItemCandidates(TjzObjects& root) { return root.mainItems(); }
    /// Of a root: the property by which its views pick their items, if every view of its kind does; the root
    /// indexes it from the start of a load rather than on the first view's look-up, a second walk over all items.
    virtual const char* ViewFilterProperty() const { return nullptr; }
    /// Where the reading goes, by status; see GetCount.
    virtual int GetSourceCount();
    virtual TjzObject* GetSourceItem(int index);
    /// For the two special lists: whether Add marks an object added to its root.
    void setStandartControlAddedRoot(bool value) { standartControlAddedRoot_ = value; }
    /// The owning form of the main list, for the metadata-error list.
    void setOwnsMainList(bool value);
    /// Adds to the main list without any rule.
    void appendMain(TjzObject& object);
    void removeMain(const TjzObject& object);
    bool inMain(const TjzObject& object) const;

private:
    friend class TjzObject;
    friend class TjzCustomSchema;
    friend class TjzExtendedProperties;
    /// The steps of appending one object: merged into its mirror, or added as a copy.
    void mergeIntoMirror(TjzObject& mirror, TjzObject& object, TjzOldNewObjects* oldNew, TjzAppendMode mode);
    void appendCopy(TjzObject& object, TjzOldNewObjects* oldNew);
    /// An item's logged property changed: the indexes follow.
    void itemChanged(TjzObject& object, const QString& name, const Variant& oldValue, const Variant& newValue);
    void indexAdd(TjzObject& object);
    void indexRemove(const TjzObject& object);
    /// The items of the root whose property has a value that looks up as `value`, in the root's order.
    std::vector<TjzObject*> filterCandidates(const QString& propertyName, const Variant& value);
    /// Of a view: the items of its root that may belong to it, in the root's order; IsFilterValid tells which do.
    std::vector<TjzObject*> viewCandidates(TjzObjects& root);
    TjzObject* findById(const Variant& id);
    TjzObject* findByBaseName(const QString& baseName);
    bool inEdit() const { return ObjectStatus() == TjzObjectStatus::osEdit; }
    void rebuildEditLookups();
    bool filterIsUnset() const;
    int filteredCount();
    /// Puts an object into the edit cache; one that is not in the main list is held until Post or Cancel.
    void holdInEdit(TjzObject& object, bool inMainList);
    void dropPending(const TjzObject& object);
    void clearPending();
    void CaseAddRoot(TjzObject& object);
    /// The items of an object's child collections that belong in their roots go there.
    void AddSubNewObjects(TjzObject& object);
    void CaseAddWithRoot(TjzObject& object);
    void addStandart(TjzObject& object);
    void removeDeleted(TjzObject& object);
    void caseDeleteNow(TjzObject& object);

    /// The objects of one indexed value; almost always one, which takes no allocation of its own. Two words, as a
    /// large collection has a node of each of its indexes per item.
    class SmallList {
    public:
        SmallList() = default;
        SmallList(const SmallList& other) { *this = other; }
        SmallList(SmallList&&) = default;
        SmallList& operator=(const SmallList& other);
        SmallList& operator=(SmallList&&) = default;
        void push_back(TjzObject* object);
        void erase(const TjzObject* object);
        TjzObject* const* begin() const { return many_ ? many_->data() : &one_; }
        TjzObject* const* end() const { return many_ ? many_->data() + many_->size() : &one_ + (one_ ? 1 : 0); }
        bool empty() const { return !one_ && !many_; }
        operator std::vector<TjzObject*>() const { return {begin(), end()}; }

    private:
        TjzObject* one_ = nullptr;
        std::unique_ptr<std::vector<TjzObject*>> many_;
    };
    struct Bucket {
        SmallList objects;
    };
    using LookupKey = KeyLookup;
    struct LookupKeyHash {
        std::size_t operator()(const LookupKey& key) const {
            return key.kind == 'n' ? std::hash<qint64>()(key.number) : qHash(key.text) ^ std::size_t(key.kind);
        }
    };
    using KeyIndex = std::unordered_map<LookupKey, Bucket, LookupKeyHash>;
    /// A property's index, with the property's name as first asked for: the objects' descriptors find a name as it
    /// is declared without upper-casing it, which each object that enters the index would pay otherwise.
    struct PropertyIndex {
        QString name;
        KeyIndex values;
    };
    /// Objects by the hash of their name's key; a look-up tells the right ones by their own names. No upper-case copy
    /// of each name is kept, nor a node per item.
    using NameIndex = HashedObjects<TjzObject, detail::NumberedHome>;
    /// The root's index by the property, made over the items there when it is first asked for.
    KeyIndex& propertyIndex(const QString& propertyName);
    /// Objects by the hash of their key's look-up, filed when they come and moved when their key changes; a look-up
    /// tells the right ones by their own keys, as it would among the objects of one key. Two words a slot in one
    /// block, where a table of nodes took an allocation and some 80 bytes per item; keys that follow one another
    /// lie side by side, so that a pass over a dictionary in the order of its keys walks the table in order.
    using IdIndex = HashedObjects<TjzObject, detail::FoldedHome>;

    TjzCustomObject* owner_ = nullptr;
    std::shared_ptr<TjzObject> tempObject_;
    // The small fields lie together rather than each padded to a word: every object with child collections has them.
    TjzObjectsStorageType storage_ = TjzObjectsStorageType::stStandart;
    bool tempObjectTried_ = false;
    bool standartControlAddedRoot_ = true;
    bool filterRefreshed_ = false;
    bool markedDeleted_ = false;
    /// Where the search for a unique base name starts: below it every name was taken, until something is removed.
    int uniqueHint_ = 1;
    /// The last key handed out; 0 or less until one is, when the items are counted.
    qint64 newId_ = -1;
    QString filterName_;
    Variant filterValue_;

    // The main list, indexed by identity, key and base name.
    TjzObjectList main_{false};
    IdentitySet<TjzObject> mainSet_;
    /// Made on first use, so that the many views that never need them cost nothing.
    struct Indexes {
        IdIndex byId;
        NameIndex byName;
        /// Of a root: per indexed property (upper case), its values' look-up keys.
        std::unordered_map<QString, PropertyIndex> byProperty;
        IdIndex pendingById;
        NameIndex pendingByName;
    };
    Indexes& ix() {
        if (!indexes_)
            indexes_ = std::make_unique<Indexes>();
        return *indexes_;
    }
    std::unique_ptr<Indexes> indexes_;

    // The caches. The edit cache, the deleted cache and the view's cache only watch their objects; an object that
    // is added while the collection is edited is held by `pending` until it is posted or cancelled.
    TjzObjectList indexCash_{false};
    TjzObjectList editCash_{false};
    IdentitySet<TjzObject> editSet_;
    /// The lists of additions and deletions, made on first use: most collections (the child collections of every
    /// object among them) never add or delete in an edit.
    struct EditLists {
        explicit EditLists(bool ownsDeleted) : inDeleteCash(ownsDeleted) {}
        TjzObjectList deletedCash{false};
        IdentitySet<TjzObject> deletedSet;
        TjzObjectList pending{true};
        IdentitySet<TjzObject> pendingSet;
        TjzObjectList lastDeleted{true};
        TjzObjectList inDeleteCash;
    };
    EditLists& lists() {
        if (!lists_)
            lists_ = std::make_unique<EditLists>(storage_ != TjzObjectsStorageType::stWithRoot);
        return *lists_;
    }
    /// The lists as they are, empty ones when none were made.
    const EditLists& seenLists() const;
    bool isPending(const TjzObject& object) const { return lists_ && lists_->pendingSet.contains(&object); }
    bool isDeleted(const TjzObject& object) const { return lists_ && lists_->deletedSet.contains(&object); }
    void clearDeleted();
    std::unique_ptr<EditLists> lists_;
};

/// Declares the item class of a collection class.
inline std::any collectionOf(const ClassDescriptor& (*objectClass)()) {
    return CollectionClassInfo{objectClass};
}

/// The objects changed since the last save; it watches them.
class TjzModifitedObjects : public TjzObjects {
public:
    static const ClassDescriptor& staticDescriptor();
    const ClassDescriptor& descriptor() const override { return staticDescriptor(); }
    /// Nothing when the object is already there.
    void Add(TjzObject& object) override;
    /// Empties each item's change log first.
    void Clear() override;
    bool CheckUniqueKeyValue() const override { return false; }
    bool GetSaveDeletedObjects() const override { return false; }

protected:
    void Create(TjzCustomSchema* schema, TjzObjectsStorageType storage, TjzCustomObject* owner) override;
};

/// The objects found inconsistent while loading; it holds them.
class TjzMetadataErrorObjects : public TjzObjects {
public:
    static const ClassDescriptor& staticDescriptor();
    const ClassDescriptor& descriptor() const override { return staticDescriptor(); }
    /// Only while the schema loads; marks the object deleted.
    void Add(TjzObject& object) override;
    bool CheckUniqueKeyValue() const override { return false; }

protected:
    void Create(TjzCustomSchema* schema, TjzObjectsStorageType storage, TjzCustomObject* owner) override;
};

/// Walks a collection by position; items added meanwhile are reached.
class TjzSparseEnum {
public:
    /// Raises "Не назначен объект TjzObjects" without a collection.
    explicit TjzSparseEnum(TjzObjects* objects);
    void Reset() { current_ = 0; }
    bool EndOfEnum() const;
    /// Null at the end.
    TjzObject* NextObject();
    /// The integer of the next item's key, -1 at the end.
    int NextID();

private:
    TjzObjects* objects_;
    int current_ = 0;
};

} // namespace kivo::schema
