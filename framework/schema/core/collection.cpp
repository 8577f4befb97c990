#include "framework/schema/core/collection.h"
#include "framework/schema/core/collection_rules.h"

#include "framework/schema/core/extended.h"
#include "framework/schema/core/schema.h"

#include "framework/core/trace.h"

namespace kivo::schema {
namespace {

/// The value of a property as collections compare it; Null for a class that lacks it.
Variant valueOf(const TjzObject& object, const QString& name) {
    const int index = object.descriptor().propertyIndex(name);
    return index < 0 ? Variant::null() : object.GetPropertyValueByIndex(index);
}

} // namespace

using detail::allowApplicationModify;
using detail::eraseFrom;
using detail::keyHash;
using detail::loadingState;
using detail::nameHash;
using detail::sameNameKey;

// TjzObjectList

TjzObjectList::Entry TjzObjectList::entryOf(TjzObject& object) const {
    ObjectPtr held = object.self();
    if (ownsObjects_)
        return {std::move(held), &object};
    return {std::weak_ptr<TjzObject>(held), &object};
}

TjzObject* TjzObjectList::GetItem(int index) const {
    if (index < 0 || index >= Count())
        throw EgxCommonException(Format("Индекс %d выходит за границы списка.", index));
    const Entry& entry = entries_[index];
    if (const auto* strong = std::get_if<ObjectPtr>(&entry.hold))
        return strong->get();
    // Asking whether the object lives only reads its count, where taking a hold on it would write the count twice:
    // a walk over a view of many objects would dirty a far line of each.
    if (std::get<std::weak_ptr<TjzObject>>(entry.hold).expired())
        return nullptr;
    return const_cast<TjzObject*>(entry.identity);
}

ObjectPtr TjzObjectList::GetItemPtr(int index) const {
    if (index < 0 || index >= Count())
        throw EgxCommonException(Format("Индекс %d выходит за границы списка.", index));
    return entries_[index].object();
}

int TjzObjectList::Add(TjzObject& object) {
    entries_.push_back(entryOf(object));
    return Count() - 1;
}

void TjzObjectList::Insert(int index, TjzObject& object) {
    entries_.insert(entries_.begin() + std::clamp(index, 0, Count()), entryOf(object));
}

int TjzObjectList::IndexOf(const TjzObject& object) const {
    for (int i = 0; i < Count(); ++i)
        if (entries_[i].identity == &object && entries_[i].alive())
            return i;
    return -1;
}

void TjzObjectList::Delete(int index) {
    GetItem(index);
    const Entry gone = entries_[index];
    entries_.erase(entries_.begin() + index);
}

void TjzObjectList::Delete(const TjzObject& object) {
    if (const int index = IndexOf(object); index >= 0)
        Delete(index);
}

ObjectPtr TjzObjectList::DeleteNotDestroy(int index) {
    ObjectPtr kept = GetItemPtr(index);
    entries_.erase(entries_.begin() + index);
    return kept;
}

void TjzObjectList::DeleteNotDestroy(const TjzObject& object) {
    if (const int index = IndexOf(object); index >= 0)
        DeleteNotDestroy(index);
}

void TjzObjectList::Exchange(int first, int second) {
    GetItem(first);
    GetItem(second);
    std::swap(entries_[first], entries_[second]);
}

void TjzObjectList::Move(int from, int to) {
    GetItem(from);
    const Entry entry = entries_[from];
    entries_.erase(entries_.begin() + from);
    entries_.insert(entries_.begin() + std::clamp(to, 0, Count()), entry);
}

void TjzObjectList::Clear() {
    // From the last to the first; an object that its release destroys cannot stop the others.
    auto gone = std::exchange(entries_, {});
    while (!gone.empty())
        gone.pop_back();
}

void TjzObjectList::Reserve(int count) {
    if (count > 0 && std::size_t(count) > entries_.capacity())
        entries_.reserve(std::max(std::size_t(count), 2 * entries_.capacity()));
}

void TjzObjectList::Compact() {
    std::erase_if(entries_, [](const Entry& entry) { return !entry.alive(); });
}

// The index's lists

TjzObjects::SmallList& TjzObjects::SmallList::operator=(const SmallList& other) {
    if (this != &other) {
        one_ = other.one_;
        many_ = other.many_ ? std::make_unique<std::vector<TjzObject*>>(*other.many_) : nullptr;
    }
    return *this;
}

void TjzObjects::SmallList::push_back(TjzObject* object) {
    if (many_) {
        many_->push_back(object);
    } else if (!one_) {
        one_ = object;
    } else {
        many_ = std::make_unique<std::vector<TjzObject*>>(std::initializer_list<TjzObject*>{one_, object});
        one_ = nullptr;
    }
}

void TjzObjects::SmallList::erase(const TjzObject* object) {
    if (!many_) {
        if (one_ == object)
            one_ = nullptr;
        return;
    }
    const auto found = std::ranges::find(*many_, object);
    if (found == many_->end())
        return;
    many_->erase(found);
    if (many_->size() == 1) {
        one_ = many_->front();
        many_.reset();
    }
}

// TjzObjects: construction

const ClassDescriptor& TjzObjects::staticDescriptor() {
    static const ClassDescriptor descriptor(
        "TjzObjects", &TjzCustomObject::staticDescriptor(), nullptr,
        {
            {.name = "Count",
             .kind = PropertyKind::Integer,
             .get =
                 [](const TgxPropertyObject& of) {
                     return Variant(const_cast<TjzObjects&>(static_cast<const TjzObjects&>(of)).GetCount());
                 }},
            {.name = "StorageType",
             .kind = PropertyKind::Enumeration,
             .get =
                 [](const TgxPropertyObject& of) {
                     return Variant(memberName(static_cast<const TjzObjects&>(of).StorageType()));
                 },
             .set = [](TgxPropertyObject&, const Variant&) {},
             .enumerationNames = memberNames(TjzObjectsStorageType{})},
            {.name = "ObjectStatus",
             .kind = PropertyKind::Enumeration,
             .get =
                 [](const TgxPropertyObject& of) {
                     return Variant(memberName(static_cast<const TjzObjects&>(of).ObjectStatus()));
                 },
             .set =
                 [](TgxPropertyObject& of, const Variant& value) {
                     static_cast<TjzObjects&>(of).SetObjectStatus(
                         static_cast<TjzObjectStatus>(enumerationOrdinal(memberNames(TjzObjectStatus{}), value)));
                 },
             .enumerationNames = memberNames(TjzObjectStatus{})},
            {.name = "ObjectClass",
             .kind = PropertyKind::Text,
             .get =
                 [](const TgxPropertyObject& of) {
                     const ClassDescriptor* item = objectClassOf(of.descriptor());
                     return Variant(item ? item->name() : QString());
                 },
             .set = [](TgxPropertyObject&, const Variant&) {}},
        });
    return descriptor;
}

TjzObjects::TjzObjects() = default;

TjzObjects::~TjzObjects() {
    try {
        if (inEdit())
            Cancel();
    } catch (...) {
        // A collection that goes keeps nothing of its edit.
    }
}

ObjectsPtr TjzObjects::createOf(const ClassDescriptor& objectsClass, TjzCustomSchema* schema,
                                TjzObjectsStorageType storage, TjzCustomObject* owner) {
    if (!objectsClass.inherits(staticDescriptor()))
        SchemaErrorFmt("Класс %s не является классом списков схемы.", nullptr, nullptr, {}, objectsClass.name());
    std::unique_ptr<TgxPropertyObject> made = objectsClass.create();
    auto* objects = dynamic_cast<TjzObjects*>(made.get());
    if (!objects)
        SchemaErrorFmt("Класс %s не является классом списков схемы.", nullptr, nullptr, {}, objectsClass.name());
    made.release();
    ObjectsPtr result(objects);
    result->Create(schema, storage, owner);
    return result;
}

void TjzObjects::Create(TjzCustomSchema* schema, TjzObjectsStorageType storage, TjzCustomObject* owner) {
    bindSchema(schema);
    owner_ = owner;
    if (owner)
        SetObjectMode(owner->ObjectMode());
    storage_ = storage;
    main_ = TjzObjectList(storage == TjzObjectsStorageType::stRoot);
    lists_.reset();
    SetFilterRefreshed(storage == TjzObjectsStorageType::stRoot);
    SetObjectStatus(TjzObjectStatus::osNormal);
    standartControlAddedRoot_ = true;
    if (schema)
        RegisterNames([schema](const QString& names,
                               const ClassDescriptor& objectClass) { schema->RegisterSystemNames(names, objectClass); },
                      [schema](const QString& names, const ClassDescriptor& objectClass) {
                          schema->RegisterAppNames(names, objectClass);
                      });
    newId_ = -1;
}

const ClassDescriptor* TjzObjects::objectClassOf(const ClassDescriptor& objectsClass) {
    const auto* info = objectsClass.classInfo<CollectionClassInfo>();
    return info && info->objectClass ? &info->objectClass() : nullptr;
}

const ClassDescriptor& TjzObjects::GetObjectClass() const {
    const ClassDescriptor* objectClass = objectClassOf(descriptor());
    if (!objectClass)
        SchemaErrorFmt("Список %s не называет класс своих объектов.", nullptr, this, {}, descriptor().name());
    return *objectClass;
}

TjzObject* TjzObjects::TempObject() {
    if (!std::exchange(tempObjectTried_, true)) {
        try {
            tempObject_ = TjzObject::createOf(GetObjectClass(), GetSchema(), TjzObjectMode::omTemporary);
        } catch (const EgxException& error) {
            gxPrint("Create FTempObject: " + descriptor().name() + " " + error.message());
        }
    }
    return tempObject_.get();
}

void TjzObjects::SetDBObjectStatus(TjzDBObjectStatus value) {
    TjzCustomObject::SetDBObjectStatus(value);
    for (int i = 0; i < GetCount(); ++i)
        if (TjzObject* item = GetItem(i))
            item->SetDBObjectStatus(value);
}

void TjzObjects::RegisterNames(const RegisterNamesCallback&, const RegisterNamesCallback&) {}

bool TjzObjects::CheckUniqueKeyValue() const {
    const TjzCustomSchema* schema = GetSchema();
    return !schema ||
           (schema->State() != TjzSchemaState::ssAfterCreating && schema->State() != TjzSchemaState::ssLoading);
}

const TjzObjects::EditLists& TjzObjects::seenLists() const {
    static const EditLists none(false);
    return lists_ ? *lists_ : none;
}

void TjzObjects::clearDeleted() {
    if (lists_) {
        lists_->deletedCash.Clear();
        lists_->deletedSet.clear();
    }
}

void TjzObjects::setOwnsMainList(bool value) {
    main_ = TjzObjectList(value);
}

// The main list and its indexes

void TjzObjects::appendMain(TjzObject& object) {
    main_.Add(object);
    mainSet_.insert(&object);
    if (storage_ == TjzObjectsStorageType::stRoot)
        indexAdd(object);
}

void TjzObjects::ReserveItems(int count) {
    if (storage_ != TjzObjectsStorageType::stRoot || count <= 0)
        return;
    main_.Reserve(main_.Count() + count);
    mainSet_.reserve(mainSet_.size() + std::size_t(count));
    ix().byId.reserve(ix().byId.size() + std::size_t(count));
    ix().byName.reserve(ix().byName.size() + std::size_t(count));
    if (const char* property = ViewFilterProperty())
        propertyIndex(property);
}

void TjzObjects::removeMain(const TjzObject& object) {
    if (!mainSet_.remove(&object))
        return;
    uniqueHint_ = 1;
    if (storage_ == TjzObjectsStorageType::stRoot)
        indexRemove(object);
    main_.Delete(object);
}

bool TjzObjects::inMain(const TjzObject& object) const {
    return mainSet_.contains(&object);
}

void TjzObjects::indexAdd(TjzObject& object) {
    ix().byId.insert(keyHash(object.GetKeyValue()), &object);
    ix().byName.insert(nameHash(object.GetBaseName()), &object);
    for (auto& [upper, property] : ix().byProperty)
        property.values[keyLookup(valueOf(object, property.name))].objects.push_back(&object);
}

void TjzObjects::indexRemove(const TjzObject& object) {
    const auto drop = [&](auto& index, const auto& key) {
        if (const auto found = index.find(key); found != index.end()) {
            eraseFrom(found->second.objects, &object);
            if (found->second.objects.empty())
                index.erase(found);
        }
    };
    ix().byId.remove(keyHash(object.GetKeyValue()), &object);
    ix().byName.remove(nameHash(object.GetBaseName()), &object);
    for (auto& [upper, property] : ix().byProperty)
        drop(property.values, keyLookup(valueOf(object, property.name)));
}

void TjzObjects::itemChanged(TjzObject& object, const QString& name, const Variant& oldValue, const Variant& newValue) {
    // An item added in this edit is not in the main list yet, but its pending indexes follow it all the same.
    if (storage_ == TjzObjectsStorageType::stWithRoot || !(inMain(object) || isPending(object)))
        return;
    const auto move = [&](auto& index, const auto& from, const auto& to) {
        if (from == to)
            return;
        if (const auto found = index.find(from); found != index.end()) {
            eraseFrom(found->second.objects, &object);
            if (found->second.objects.empty())
                index.erase(found);
        }
        index[to].objects.push_back(&object);
    };
    // An object whose key changed goes after the others of its new key, as it would in a list of each key.
    const auto rekey = [&](IdIndex& index) {
        const KeyLookup from = keyLookup(oldValue);
        const KeyLookup to = keyLookup(newValue);
        if (from == to)
            return;
        index.remove(keyHash(from), &object);
        index.insert(keyHash(to), &object);
    };
    // A renamed object goes after the others of its new name, as it would in a list of each name.
    const auto rename = [&](NameIndex& index) {
        const QString from = V2S(oldValue);
        const QString to = V2S(newValue);
        if (sameNameKey(from, to))
            return;
        index.remove(nameHash(from), &object);
        index.insert(nameHash(to), &object);
    };
    if (isPending(object)) {
        if (EqualText(name, object.GetKeyPropertyName()))
            rekey(ix().pendingById);
        if (EqualText(name, "BaseName"))
            rename(ix().pendingByName);
    }
    if (storage_ != TjzObjectsStorageType::stRoot || !inMain(object))
        return;
    if (EqualText(name, object.GetKeyPropertyName()))
        rekey(ix().byId);
    if (EqualText(name, "BaseName")) {
        rename(ix().byName);
        uniqueHint_ = 1;
    }
    if (!ix().byProperty.empty())
        if (const auto found = ix().byProperty.find(UpperCase(name)); found != ix().byProperty.end()) {
            // The index holds values as the collection reads them, which a setter's raw values may not be.
            const int index = object.descriptor().propertyIndex(name);
            const Property& property = object.GetProperty(index);
            const auto read = [&](const Variant& value) {
                if (property.kind == PropertyKind::Boolean)
                    return Variant(V2B(value) ? 1 : 0);
                return value;
            };
            move(found->second.values, keyLookup(read(oldValue)), keyLookup(read(newValue)));
        }
}

TjzObjects::KeyIndex& TjzObjects::propertyIndex(const QString& propertyName) {
    const QString upper = UpperCase(propertyName);
    auto found = ix().byProperty.find(upper);
    if (found == ix().byProperty.end()) {
        found = ix().byProperty.emplace(upper, PropertyIndex{propertyName, KeyIndex()}).first;
        for (TjzObject* item : mainItems())
            found->second.values[keyLookup(valueOf(*item, propertyName))].objects.push_back(item);
    }
    return found->second.values;
}

std::vector<TjzObject*> TjzObjects::filterCandidates(const QString& propertyName, const Variant& value) {
    const KeyIndex& index = propertyIndex(propertyName);
    const auto bucket = index.find(keyLookup(value));
    return bucket == index.end() ? std::vector<TjzObject*>() : bucket->second.objects;
}

std::vector<TjzObject*> TjzObjects::mainItems() const {
    std::vector<TjzObject*> items;
    items.reserve(main_.Count());
    for (int i = 0; i < main_.Count(); ++i)
        if (TjzObject* item = main_.GetItem(i))
            items.push_back(item);
    return items;
}

// Reading

bool TjzObjects::filterIsUnset() const {
    return filterName_.isEmpty() && filterValue_.isNull();
}

int TjzObjects::filteredCount() {
    if (filterIsUnset())
        return main_.Count();
    if (inEdit())
        return editCash_.Count();
    if (!filterRefreshed_)
        RefreshCash(false);
    return indexCash_.Count();
}

int TjzObjects::GetSourceCount() {
    if (markedDeleted_)
        return seenLists().inDeleteCash.Count();
    switch (ObjectStatus()) {
    case TjzObjectStatus::osEdit:
        return filteredCount();
    case TjzObjectStatus::osNormal:
    case TjzObjectStatus::osPosting:
        return storage_ == TjzObjectsStorageType::stWithRoot ? filteredCount() : main_.Count();
    default:
        return filteredCount();
    }
}

TjzObject* TjzObjects::GetSourceItem(int index) {
    const auto from = [index](const TjzObjectList& list) {
        return index >= 0 && index < list.Count() ? list.GetItem(index) : nullptr;
    };
    if (markedDeleted_)
        return from(seenLists().inDeleteCash);
    switch (ObjectStatus()) {
    case TjzObjectStatus::osEdit:
        return from(editCash_);
    case TjzObjectStatus::osNormal:
    case TjzObjectStatus::osPosting:
        if (storage_ != TjzObjectsStorageType::stWithRoot)
            return from(main_);
        if (filterIsUnset())
            return from(main_);
        if (!filterRefreshed_)
            RefreshCash(false);
        return from(indexCash_);
    default:
        return nullptr;
    }
}

int TjzObjects::GetCount() {
    return GetSourceCount();
}

TjzObject* TjzObjects::GetItem(int index) {
    return GetSourceItem(index);
}

ObjectPtr TjzObjects::GetItemPtr(int index) {
    TjzObject* item = GetItem(index);
    return item ? item->self() : nullptr;
}

int TjzObjects::IndexOf(const TjzObject& object) {
    if (inEdit() || (ObjectStatus() != TjzObjectStatus::osNormal && ObjectStatus() != TjzObjectStatus::osPosting))
        return editSet_.contains(&object) ? editCash_.IndexOf(object) : -1;
    if (storage_ != TjzObjectsStorageType::stWithRoot)
        return inMain(object) ? main_.IndexOf(object) : -1;
    for (int i = 0; i < GetCount(); ++i)
        if (GetItem(i) == &object)
            return i;
    return -1;
}

bool TjzObjects::HasObject(const TjzObject& object) {
    // A root owns its main list, so that no entry of it dies while listed, and the identity set holds exactly the
    // listed objects: membership is one probe, where a name look-up per right or link would otherwise walk the list.
    if (storage_ == TjzObjectsStorageType::stRoot &&
        (ObjectStatus() == TjzObjectStatus::osNormal || ObjectStatus() == TjzObjectStatus::osPosting))
        return inMain(object);
    return IndexOf(object) >= 0;
}

TjzObject* TjzObjects::findById(const Variant& id) {
    const bool numeric = id.isNumber();
    const int sought = numeric ? V2I(id) : 0;
    const auto matches = [&](const TjzObject& item) {
        if (numeric && item.KeyIsInteger())
            return item.IntegerID() == sought;
        return jzKeyEqual(item.ID(), id);
    };
    const bool editing = inEdit();
    if (storage_ != TjzObjectsStorageType::stRoot || markedDeleted_ ||
        !(editing || ObjectStatus() == TjzObjectStatus::osNormal || ObjectStatus() == TjzObjectStatus::osPosting)) {
        for (int i = 0; i < GetCount(); ++i)
            if (TjzObject* item = GetItem(i); item && matches(*item))
                return item;
        return nullptr;
    }
    const std::uint64_t hash = keyHash(id);
    if (TjzObject* item = ix().byId.find(
            hash, [&](const TjzObject* item) { return (!editing || editSet_.contains(item)) && matches(*item); }))
        return item;
    if (editing)
        return ix().pendingById.find(hash,
                                     [&](const TjzObject* item) { return editSet_.contains(item) && matches(*item); });
    return nullptr;
}

TjzObject* TjzObjects::GetItemByID(const Variant& id) {
    if (id.isNothing())
        return nullptr;
    return findById(id);
}

TjzObject* TjzObjects::findByBaseName(const QString& baseName) {
    const bool editing = inEdit();
    if (storage_ != TjzObjectsStorageType::stRoot || markedDeleted_ ||
        !(editing || ObjectStatus() == TjzObjectStatus::osNormal || ObjectStatus() == TjzObjectStatus::osPosting)) {
        return FirstItem([&](const TjzObject& item) { return CText(item.GetBaseName(), baseName); });
    }
    const std::uint64_t hash = nameHash(baseName);
    const auto named = [&](const TjzObject* item) {
        const QString name = item->GetBaseName();
        return sameNameKey(name, baseName) && CText(name, baseName);
    };
    if (TjzObject* item = ix().byName.find(
            hash, [&](const TjzObject* item) { return (!editing || editSet_.contains(item)) && named(item); }))
        return item;
    if (editing)
        return ix().pendingByName.find(hash,
                                       [&](const TjzObject* item) { return editSet_.contains(item) && named(item); });
    return nullptr;
}

TjzObject* TjzObjects::GetItemByBaseName(const QString& baseName) {
    return findByBaseName(baseName);
}

TjzObject* TjzObjects::GetItemByTitle(const QString& title) {
    for (int i = 0; i < GetCount(); ++i)
        if (TjzObject* item = GetItem(i); item && CText(item->Title(), title))
            return item;
    return nullptr;
}

TjzObject* TjzObjects::GetItemByExtendedProperty(const QString& name, const Variant& value) {
    for (int i = 0; i < GetCount(); ++i)
        if (TjzObject* item = GetItem(i); item && item->HasExtendedProperties())
            if (item->ExtendedProperties()->GetItemByNameValue(name, value))
                return item;
    return nullptr;
}

void TjzObjects::GetBaseNames(QStringList& names) {
    for (int i = 0; i < GetCount(); ++i)
        if (TjzObject* item = GetItem(i))
            names << item->GetBaseName();
}

// Views

TjzObjects* TjzObjects::RootObjects() const {
    const TjzCustomSchema* schema = GetSchema();
    return schema ? schema->GetRootObjectsByObjects(*this) : nullptr;
}

void TjzObjects::SetFilter(const QString& propertyName, const Variant& propertyValue) {
    if (storage_ == TjzObjectsStorageType::stRoot)
        SchemaError("Запрещено устанавлививать фильтр коренному хранилищу", nullptr, this, propertyName);
    filterName_ = propertyName;
    filterValue_ = propertyValue;
}

bool TjzObjects::IsFilterValid(TjzObject& object) {
    if (filterName_.isEmpty())
        return false;
    if (EqualText(filterName_, object.GetKeyPropertyName()))
        return jzKeyEqual(object.GetKeyValue(), filterValue_);
    return jzKeyEqual(valueOf(object, filterName_), filterValue_);
}

std::vector<TjzObject*> TjzObjects::viewCandidates(TjzObjects& root) {
    if (filterName_ == everyItemFilter)
        return EveryItemCandidates(root);
    if (EqualText(filterName_, "ID"))
        return {root.GetItemByID(filterValue_)};
    return root.filterCandidates(filterName_, filterValue_);
}

TjzObject* TjzObjects::FirstItem(const std::function<bool(TjzObject&)>& wanted) {
    // Where GetItem would list the view's part now, the same items are asked in the same order without the list.
    // A view whose candidates are every item of its root is listed, so that each look-up into it walks only it.
    const bool reading = ObjectStatus() == TjzObjectStatus::osNormal || ObjectStatus() == TjzObjectStatus::osPosting;
    if (storage_ == TjzObjectsStorageType::stWithRoot && reading && !markedDeleted_ && !filterIsUnset() &&
        filterName_ != everyItemFilter && !filterRefreshed_ && !loadingState(GetSchema())) {
        TjzObjects* root = RootObjects();
        if (!root || root == this || filterName_.isEmpty())
            return nullptr;
        for (TjzObject* item : viewCandidates(*root))
            if (item && IsFilterValid(*item) && wanted(*item))
                return item;
        return nullptr;
    }
    for (int i = 0; i < GetCount(); ++i)
        if (TjzObject* item = GetItem(i); item && wanted(*item))
            return item;
    return nullptr;
}

void TjzObjects::RefreshCash(bool force) {
    if (!force && loadingState(GetSchema()))
        return;
    if (storage_ == TjzObjectsStorageType::stWithRoot && !markedDeleted_) {
        indexCash_.Clear();
        if (TjzObjects* root = RootObjects(); root && root != this && !filterName_.isEmpty()) {
            const std::vector<TjzObject*> candidates = viewCandidates(*root);
            indexCash_.Reserve(int(candidates.size()));
            for (TjzObject* item : candidates)
                if (item && IsFilterValid(*item))
                    indexCash_.Add(*item);
        }
    }
    SetFilterRefreshed(true);
}

void TjzObjects::AddToCache(TjzObject& object) {
    if (storage_ == TjzObjectsStorageType::stWithRoot)
        indexCash_.Add(object);
}

// The special lists

const ClassDescriptor& TjzModifitedObjects::staticDescriptor() {
    static const ClassDescriptor descriptor("TjzModifitedObjects", &TjzObjects::staticDescriptor(),
                                            factoryOf<TjzModifitedObjects>, {},
                                            collectionOf(&TjzObject::staticDescriptor));
    return descriptor;
}

void TjzModifitedObjects::Create(TjzCustomSchema* schema, TjzObjectsStorageType storage, TjzCustomObject* owner) {
    TjzObjects::Create(schema, storage, owner);
    setStandartControlAddedRoot(false);
}

void TjzModifitedObjects::Add(TjzObject& object) {
    if (inMain(object))
        return;
    TjzObjects::Add(object);
}

void TjzModifitedObjects::Clear() {
    for (TjzObject* item : mainItems())
        item->ModifyProperties().Clear();
    TjzObjects::Clear();
}

const ClassDescriptor& TjzMetadataErrorObjects::staticDescriptor() {
    static const ClassDescriptor descriptor("TjzMetadataErrorObjects", &TjzObjects::staticDescriptor(),
                                            factoryOf<TjzMetadataErrorObjects>, {},
                                            collectionOf(&TjzObject::staticDescriptor));
    return descriptor;
}

void TjzMetadataErrorObjects::Create(TjzCustomSchema* schema, TjzObjectsStorageType storage, TjzCustomObject* owner) {
    TjzObjects::Create(schema, storage, owner);
    setOwnsMainList(true);
    setStandartControlAddedRoot(false);
}

void TjzMetadataErrorObjects::Add(TjzObject& object) {
    if (!loadingState(GetSchema()))
        SchemaError("Схема не в режиме загрузки");
    if (inMain(object))
        return;
    object.SetDeleted(true);
    TjzObjects::Add(object);
}

// TjzSparseEnum

TjzSparseEnum::TjzSparseEnum(TjzObjects* objects) : objects_(objects) {
    if (!objects)
        SchemaError("Не назначен объект TjzObjects");
}

bool TjzSparseEnum::EndOfEnum() const {
    return current_ >= objects_->GetCount();
}

TjzObject* TjzSparseEnum::NextObject() {
    if (EndOfEnum())
        return nullptr;
    return objects_->GetItem(current_++);
}

int TjzSparseEnum::NextID() {
    if (EndOfEnum())
        return -1;
    TjzObject* item = objects_->GetItem(current_++);
    return item ? V2I(item->ID()) : -1;
}

} // namespace kivo::schema
