#include "framework/schema/core/collection.h"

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

template <typename List>
void eraseFrom(List& objects, const TjzObject* object) {
    objects.erase(object);
}

bool loadingState(const TjzCustomSchema* schema) {
    return schema && schema->State() == TjzSchemaState::ssLoading;
}

bool allowApplicationModify(const TjzCustomSchema* schema) {
    return !schema || schema->AllowApplicationModify();
}

} // namespace

// TjzObjectList

TjzObjectList::Entry TjzObjectList::entryOf(TjzObject& object) const {
    ObjectPtr held = object.self();
    Entry entry{.weak = held, .identity = &object};
    if (ownsObjects_)
        entry.strong = std::move(held);
    return entry;
}

TjzObject* TjzObjectList::GetItem(int index) const {
    if (index < 0 || index >= Count())
        throw EgxCommonException(Format("Индекс %d выходит за границы списка.", index));
    const Entry& entry = entries_[index];
    return entry.strong ? entry.strong.get() : entry.weak.lock().get();
}

ObjectPtr TjzObjectList::GetItemPtr(int index) const {
    if (index < 0 || index >= Count())
        throw EgxCommonException(Format("Индекс %d выходит за границы списка.", index));
    const Entry& entry = entries_[index];
    return entry.strong ? entry.strong : entry.weak.lock();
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

void TjzObjectList::Compact() {
    std::erase_if(entries_, [](const Entry& entry) { return !entry.alive(); });
}

// The index's lists

TjzObjects::LookupKey TjzObjects::lookupKey(const Variant& key) {
    switch (key.type()) {
    case VarType::Integer:
    case VarType::Int64:
    case VarType::Double:
    case VarType::Currency:
        try {
            return {'n', V2I64(key), {}};
        } catch (const EgxException&) {
            return {'d', 0, Str(key)};
        }
    case VarType::Text:
        return {'t', 0, *key.get<QString>()};
    case VarType::Boolean:
        return {'b', *key.get<bool>() ? 1 : 0, {}};
    case VarType::Empty:
    case VarType::Null:
    case VarType::Missing:
        return {};
    default:
        return {'o', 0, Str(key)};
    }
}

void TjzObjects::SmallList::push_back(TjzObject* object) {
    if (count_ == 1)
        many_.push_back(one_);
    if (count_ == 0)
        one_ = object;
    else
        many_.push_back(object);
    ++count_;
}

void TjzObjects::SmallList::erase(const TjzObject* object) {
    if (count_ <= 1) {
        if (count_ == 1 && one_ == object) {
            one_ = nullptr;
            count_ = 0;
        }
        return;
    }
    const auto found = std::ranges::find(many_, object);
    if (found == many_.end())
        return;
    many_.erase(found);
    if (--count_ == 1) {
        one_ = many_.front();
        many_ = {};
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
    inDeleteCash_ = TjzObjectList(storage != TjzObjectsStorageType::stWithRoot);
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

void TjzObjects::setOwnsMainList(bool value) {
    main_ = TjzObjectList(value);
}

// The main list and its indexes

void TjzObjects::appendMain(TjzObject& object) {
    main_.Add(object);
    mainSet_.insert(&object, 0);
    if (storage_ == TjzObjectsStorageType::stRoot)
        indexAdd(object);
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
    byId_[lookupKey(object.GetKeyValue())].objects.push_back(&object);
    byName_[UCase(object.GetBaseName())].objects.push_back(&object);
    for (auto& [name, values] : byProperty_)
        values[lookupKey(valueOf(object, name))].objects.push_back(&object);
}

void TjzObjects::indexRemove(const TjzObject& object) {
    const auto drop = [&](auto& index, const auto& key) {
        if (const auto found = index.find(key); found != index.end()) {
            eraseFrom(found->second.objects, &object);
            if (found->second.objects.empty())
                index.erase(found);
        }
    };
    drop(byId_, lookupKey(object.GetKeyValue()));
    drop(byName_, UCase(object.GetBaseName()));
    for (auto& [name, values] : byProperty_)
        drop(values, lookupKey(valueOf(object, name)));
}

void TjzObjects::itemChanged(TjzObject& object, const QString& name, const Variant& oldValue, const Variant& newValue) {
    if (storage_ == TjzObjectsStorageType::stWithRoot || !inMain(object))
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
    if (pendingSet_.contains(&object)) {
        if (EqualText(name, object.GetKeyPropertyName()))
            move(pendingById_, lookupKey(oldValue), lookupKey(newValue));
        if (EqualText(name, "BaseName"))
            move(pendingByName_, UCase(V2S(oldValue)), UCase(V2S(newValue)));
    }
    if (storage_ != TjzObjectsStorageType::stRoot || !inMain(object))
        return;
    if (EqualText(name, object.GetKeyPropertyName()))
        move(byId_, lookupKey(oldValue), lookupKey(newValue));
    if (EqualText(name, "BaseName")) {
        move(byName_, UCase(V2S(oldValue)), UCase(V2S(newValue)));
        uniqueHint_ = 1;
    }
    if (!byProperty_.empty())
        if (const auto found = byProperty_.find(UpperCase(name)); found != byProperty_.end()) {
            // The index holds values as the collection reads them, which a setter's raw values may not be.
            const int index = object.descriptor().propertyIndex(name);
            const Property& property = object.GetProperty(index);
            const auto read = [&](const Variant& value) {
                if (property.kind == PropertyKind::Boolean)
                    return Variant(V2B(value) ? 1 : 0);
                return value;
            };
            move(found->second, lookupKey(read(oldValue)), lookupKey(read(newValue)));
        }
}

std::vector<TjzObject*> TjzObjects::filterCandidates(const QString& propertyName, const Variant& value) {
    const QString upper = UpperCase(propertyName);
    auto found = byProperty_.find(upper);
    if (found == byProperty_.end()) {
        found = byProperty_.emplace(upper, KeyIndex()).first;
        for (TjzObject* item : mainItems())
            found->second[lookupKey(valueOf(*item, propertyName))].objects.push_back(item);
    }
    const auto bucket = found->second.find(lookupKey(value));
    return bucket == found->second.end() ? std::vector<TjzObject*>() : bucket->second.objects;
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
        return inDeleteCash_.Count();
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
        return from(inDeleteCash_);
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
    if (const auto found = byId_.find(lookupKey(id)); found != byId_.end())
        for (TjzObject* item : found->second.objects)
            if ((!editing || editSet_.contains(item)) && matches(*item))
                return item;
    if (editing)
        if (const auto found = pendingById_.find(lookupKey(id)); found != pendingById_.end())
            for (TjzObject* item : found->second.objects)
                if (editSet_.contains(item) && matches(*item))
                    return item;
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
        for (int i = 0; i < GetCount(); ++i)
            if (TjzObject* item = GetItem(i); item && CText(item->GetBaseName(), baseName))
                return item;
        return nullptr;
    }
    if (const auto found = byName_.find(UCase(baseName)); found != byName_.end())
        for (TjzObject* item : found->second.objects)
            if ((!editing || editSet_.contains(item)) && CText(item->GetBaseName(), baseName))
                return item;
    if (editing)
        if (const auto found = pendingByName_.find(UCase(baseName)); found != pendingByName_.end())
            for (TjzObject* item : found->second.objects)
                if (editSet_.contains(item) && CText(item->GetBaseName(), baseName))
                    return item;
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

void TjzObjects::RefreshCash(bool force) {
    if (!force && loadingState(GetSchema()))
        return;
    if (storage_ == TjzObjectsStorageType::stWithRoot && !markedDeleted_) {
        indexCash_.Clear();
        if (TjzObjects* root = RootObjects(); root && root != this && !filterName_.isEmpty()) {
            const std::vector<TjzObject*> candidates = filterName_ == everyItemFilter ? root->mainItems()
                                                       : EqualText(filterName_, "ID")
                                                           ? std::vector<TjzObject*>{root->GetItemByID(filterValue_)}
                                                           : root->filterCandidates(filterName_, filterValue_);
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

// Editing

void TjzObjects::Edit() {
    if (inEdit())
        return;
    deletedCash_.Clear();
    deletedSet_.clear();
    editCash_.Clear();
    editSet_.clear();
    const int count = GetCount();
    for (int i = 0; i < count; ++i)
        if (TjzObject* item = GetItem(i)) {
            editCash_.Add(*item);
            editSet_.insert(item);
        }
    SetObjectStatus(TjzObjectStatus::osEdit);
}

void TjzObjects::Post() {
    if (ObjectStatus() == TjzObjectStatus::osNormal)
        return;
    const TjzObjectStatus remembered = ObjectStatus();
    SetObjectStatus(TjzObjectStatus::osPosting);
    TjzCustomSchema* schema = GetSchema();
    try {
        std::vector<ObjectPtr> edited;
        for (int i = 0; i < editCash_.Count(); ++i)
            if (ObjectPtr item = editCash_.GetItemPtr(i))
                edited.push_back(std::move(item));
        for (const ObjectPtr& object : edited) {
            if (object->ObjectStatus() == TjzObjectStatus::osEdit || object->ObjectStatus() == TjzObjectStatus::osNew) {
                if (schema)
                    schema->markModified();
                markModified();
                object->Post();
            }
            if (object->NewObject()) {
                object->markModified();
                markModified();
                object->SetObjectStatus(TjzObjectStatus::osNormal);
            }
            if (!object->AddedToRoot() && !inMain(*object)) {
                Add(*object);
                if (schema && object->ObjectMode() != TjzObjectMode::omTemporary)
                    schema->ModifitedObjects().Add(*object);
            }
        }
        std::vector<ObjectPtr> deleted;
        for (int i = 0; i < deletedCash_.Count(); ++i)
            if (ObjectPtr item = deletedCash_.GetItemPtr(i))
                deleted.push_back(std::move(item));
        for (auto object = deleted.rbegin(); object != deleted.rend(); ++object) {
            if (schema)
                schema->markModified();
            markModified();
            Delete(**object);
        }
        editCash_.Clear();
        editSet_.clear();
        deletedCash_.Clear();
        deletedSet_.clear();
        clearPending();
        SetFilterRefreshed(true);
        SetObjectStatus(TjzObjectStatus::osNormal);
    } catch (EgxException& error) {
        SetObjectStatus(remembered);
        ReRaise(error, Format("procedure.Post %s", descriptor().name()));
    }
}

void TjzObjects::Cancel() {
    const TjzCustomSchema* schema = GetSchema();
    if (schema && schema->WorkMode() == TjzSchemaWorkMode::wmApplication && owner_ &&
        owner_->ObjectMode() == TjzObjectMode::omPersistent)
        SchemaError("Схема в режиме приложения. Разрешено редактировать только временные объекты.");
    SetObjectStatus(TjzObjectStatus::osNormal);
    std::vector<ObjectPtr> edited;
    for (int i = 0; i < editCash_.Count(); ++i)
        if (ObjectPtr item = editCash_.GetItemPtr(i))
            edited.push_back(std::move(item));
    for (const ObjectPtr& object : edited) {
        if (!object->NewObject() && object->ObjectStatus() == TjzObjectStatus::osNew) {
            // Made in this edit and never posted: the collection lets it go; a live reference elsewhere keeps it.
            object->removeParent(*this);
            continue;
        }
        if (object->ObjectStatus() == TjzObjectStatus::osEdit)
            object->Cancel();
    }
    editCash_.Clear();
    editSet_.clear();
    clearPending();
    filterRefreshed_ = false;
    deletedCash_.Clear();
    deletedSet_.clear();
}

void TjzObjects::Add(TjzObject& object) {
    TjzCustomSchema* schema = GetSchema();
    const TjzSchemaState state = schema ? schema->State() : TjzSchemaState::ssOpen;
    const bool loading = state == TjzSchemaState::ssLoading;
    if (!loading && state != TjzSchemaState::ssLoaded && object.ObjectMode() != TjzObjectMode::omTemporary &&
        storage_ != TjzObjectsStorageType::stStandart && ObjectStatus() == TjzObjectStatus::osNormal)
        SchemaErrorFmt("Объект должен быть в режиме редактирования %s", nullptr, this, {}, GetObjectClass().name());
    if (!object.descriptor().inherits(GetObjectClass()))
        SchemaErrorFmt("Объект может содержать только объекты типа %s", nullptr, this, {}, GetObjectClass().name());
    if (ObjectStatus() != TjzObjectStatus::osPosting && !loading) {
        if (CheckUniqueKeyValue() && GetItemByID(object.ID()))
            SchemaErrorFmt("TjzObjects.Add: Ошибка добавления объекта %s с идентификатором %d\nтребуется уникальность "
                           "идентификатора.",
                           nullptr, &object, "ID", object.InternalClassName(), object.IntegerID());
        if (schema) {
            InternalCheckAdd(object);
            if (storage_ == TjzObjectsStorageType::stWithRoot)
                if (TjzObjects* root = RootObjects(); root && root != this)
                    root->InternalCheckAdd(object);
        }
    }
    switch (storage_) {
    case TjzObjectsStorageType::stRoot:
        CaseAddRoot(object);
        break;
    case TjzObjectsStorageType::stWithRoot:
        CaseAddWithRoot(object);
        break;
    case TjzObjectsStorageType::stStandart:
        addStandart(object);
        break;
    }
    object.addParent(*this);
}

void TjzObjects::holdInEdit(TjzObject& object, bool inMainList) {
    if (editSet_.contains(&object))
        return;
    editCash_.Add(object);
    editSet_.insert(&object);
    if (inMainList || pendingSet_.contains(&object))
        return;
    pending_.Add(object);
    pendingSet_.insert(&object);
    pendingById_[lookupKey(object.GetKeyValue())].objects.push_back(&object);
    pendingByName_[UCase(object.GetBaseName())].objects.push_back(&object);
}

void TjzObjects::dropPending(const TjzObject& object) {
    if (!pendingSet_.remove(&object))
        return;
    const auto drop = [&](auto& index, const auto& key) {
        if (const auto found = index.find(key); found != index.end()) {
            eraseFrom(found->second.objects, &object);
            if (found->second.objects.empty())
                index.erase(found);
        }
    };
    drop(pendingById_, lookupKey(object.GetKeyValue()));
    drop(pendingByName_, UCase(object.GetBaseName()));
    pending_.Delete(object);
}

void TjzObjects::clearPending() {
    pendingSet_.clear();
    pendingById_.clear();
    pendingByName_.clear();
    pending_.Clear();
}

void TjzObjects::CaseAddRoot(TjzObject& object) {
    TjzCustomSchema* schema = GetSchema();
    const bool loading = loadingState(schema);
    if ((ObjectStatus() == TjzObjectStatus::osEdit || ObjectStatus() == TjzObjectStatus::osNew) && !loading) {
        holdInEdit(object, inMain(object));
        return;
    }
    const bool admitted = (object.ObjectMode() != TjzObjectMode::omPersistent && allowApplicationModify(schema)) ||
                          ObjectStatus() == TjzObjectStatus::osPosting || loading;
    if (!admitted || inMain(object))
        return;
    appendMain(object);
    object.SetAddedToRoot(true);
    AfterAddToRoot(object);
    if (!(object.ObjectMode() == TjzObjectMode::omPersistent && !allowApplicationModify(schema)))
        AddSubNewObjects(object);
}

void TjzObjects::AddSubNewObjects(TjzObject& object) {
    for (TjzObjects* child : object.ChildObjects())
        child->AplicationAddNewObjects();
}

void TjzObjects::CaseAddWithRoot(TjzObject& object) {
    TjzCustomSchema* schema = GetSchema();
    const bool loading =
        schema && (schema->State() == TjzSchemaState::ssLoading || schema->State() == TjzSchemaState::ssLoaded);
    if (!loading && (ObjectStatus() == TjzObjectStatus::osEdit || ObjectStatus() == TjzObjectStatus::osNew)) {
        holdInEdit(object, inMain(object) || object.AddedToRoot());
        return;
    }
    if (ObjectStatus() != TjzObjectStatus::osPosting && !loading &&
        (object.ObjectMode() == TjzObjectMode::omPersistent || !allowApplicationModify(schema)))
        return;
    if (!inMain(object)) {
        indexCash_.Add(object);
        SetFilterRefreshed(true);
    }
    if (!object.AddedToRoot() && schema)
        if (TjzObjects* root = schema->GetRootObjectsByObject(object); root && root != this) {
            const TjzObjectStatus rootStatus = root->ObjectStatus();
            root->SetObjectStatus(TjzObjectStatus::osPosting);
            try {
                root->Add(object);
            } catch (...) {
                root->SetObjectStatus(rootStatus);
                throw;
            }
            root->SetObjectStatus(rootStatus == TjzObjectStatus::osPosting ? TjzObjectStatus::osNormal : rootStatus);
        }
    if (!inMain(object))
        appendMain(object);
}

void TjzObjects::addStandart(TjzObject& object) {
    if (ObjectStatus() == TjzObjectStatus::osEdit) {
        holdInEdit(object, inMain(object));
        return;
    }
    if (ObjectStatus() != TjzObjectStatus::osNormal && ObjectStatus() != TjzObjectStatus::osPosting)
        return;
    appendMain(object);
    if (standartControlAddedRoot_)
        object.SetAddedToRoot(true);
}

void TjzObjects::Delete(int index) {
    if (TjzObject* object = GetItem(index))
        Delete(*object);
}

void TjzObjects::Delete(TjzObject& object) {
    const ObjectPtr keep = object.self();
    TjzCustomSchema* schema = GetSchema();
    const bool persistent = object.ObjectMode() == TjzObjectMode::omPersistent;
    if (persistent && storage_ != TjzObjectsStorageType::stStandart && ObjectStatus() == TjzObjectStatus::osNormal)
        SchemaErrorFmt("В момент удаления объект %s должен находится в режиме редактирования.", nullptr, nullptr, {},
                       descriptor().name());
    if (persistent && schema && schema->WorkMode() == TjzSchemaWorkMode::wmApplication && owner_ &&
        owner_->ObjectMode() == TjzObjectMode::omPersistent)
        SchemaError("Схема в режиме приложения. Разрешено редактировать только временные объекты.");
    if (schema)
        schema->DeleteObject(object, *this, !inEdit(), nullptr);
    if (inEdit()) {
        if (!editSet_.contains(&object))
            SchemaErrorFmt("Объект %s не входит в список %s.", nullptr, &object, {}, object.InternalClassName(),
                           descriptor().name());
        gxPrint(Format("Delete osEdit: %s", object.InternalClassName()));
        uniqueHint_ = 1;
        editCash_.Delete(object);
        editSet_.remove(&object);
        if (!deletedSet_.contains(&object)) {
            deletedCash_.Add(object);
            deletedSet_.insert(&object);
        }
    }
    if (!(ObjectMode() != object.ObjectMode() || ObjectStatus() == TjzObjectStatus::osPosting ||
          storage_ == TjzObjectsStorageType::stStandart))
        return;
    gxPrint(Format("Delete osPosting: %s", object.InternalClassName()));
    object.SetDeleted(true);
    switch (storage_) {
    case TjzObjectsStorageType::stRoot:
        caseDeleteNow(object);
        break;
    case TjzObjectsStorageType::stWithRoot:
        caseDeleteNow(object);
        if (object.AddedToRoot()) {
            if (TjzObjects* root = RootObjects(); root && root != this) {
                const bool rootEditing = root->inEdit();
                root->Edit();
                root->Delete(object);
                object.SetAddedToRoot(false);
                if (!rootEditing)
                    root->Post();
            }
        } else {
            dropPending(object);
            object.removeParent(*this);
        }
        break;
    case TjzObjectsStorageType::stStandart:
        if (ObjectStatus() == TjzObjectStatus::osNormal || ObjectStatus() == TjzObjectStatus::osPosting)
            caseDeleteNow(object);
        break;
    }
}

void TjzObjects::caseDeleteNow(TjzObject& object) {
    TjzCustomSchema* schema = GetSchema();
    if (GetSaveDeletedObjects() && !object.NewObject()) {
        if (markedDeleted_ && deletedSet_.contains(&object))
            inDeleteCash_.Add(object);
        if (deletedSet_.contains(&object) && !lastDeleted_.Contains(object))
            lastDeleted_.Add(object);
        if (object.NidedAddToModifitedObjects() && storage_ != TjzObjectsStorageType::stWithRoot && schema) {
            if (schema->State() == TjzSchemaState::ssLoading) {
                schema->MetadataErrorObjects().Add(object);
            } else {
                schema->DeletedObjects().Add(object);
                schema->ModifitedObjects().Add(object);
            }
        }
        InternalDelete(object, false);
        return;
    }
    if (GetSaveDeletedObjects() && object.NewObject() && storage_ == TjzObjectsStorageType::stWithRoot) {
        // The root deletes it; the view only stops showing it.
        indexCash_.Delete(object);
        removeMain(object);
        return;
    }
    InternalDelete(object, true);
}

void TjzObjects::InternalDelete(int index, bool destroy) {
    if (TjzObject* object = GetItem(index))
        InternalDelete(*object, destroy);
}

void TjzObjects::InternalDelete(TjzObject& object, bool destroy) {
    const ObjectPtr keep = object.self();
    if (!inMain(object) && !indexCash_.Contains(object) && IndexOf(object) < 0)
        return;
    if (storage_ != TjzObjectsStorageType::stWithRoot) {
        removeMain(object);
        object.removeParent(*this);
        // Leaving a list of the schema is no deletion of the object's own parts.
        if (storage_ == TjzObjectsStorageType::stRoot)
            object.InternalDelete(true);
        return;
    }
    indexCash_.Delete(object);
    removeMain(object);
    object.InternalDelete(true);
    if (destroy) {
        dropPending(object);
        object.removeParent(*this);
    }
}

bool TjzObjects::DeleteObject(TjzObject& object, bool realMode, TjzObjectList* related) {
    TjzCustomSchema* schema = GetSchema();
    return schema && schema->DeleteObject(object, *this, realMode, related);
}

void TjzObjects::Clear() {
    const TjzCustomSchema* schema = GetSchema();
    if (schema && schema->State() != TjzSchemaState::ssDestroy && ObjectStatus() != TjzObjectStatus::osNormal) {
        for (int i = GetCount() - 1; i >= 0; --i)
            Delete(i);
    } else {
        const std::vector<TjzObject*> items = mainItems();
        for (TjzObject* item : items)
            item->removeParent(*this);
        byId_.clear();
        byName_.clear();
        byProperty_.clear();
        mainSet_.clear();
        main_.Clear();
        uniqueHint_ = 1;
    }
    if (ObjectStatus() == TjzObjectStatus::osNormal) {
        indexCash_.Clear();
        deletedCash_.Clear();
        deletedSet_.clear();
        // New keys count from the items present, not from those that were cleared.
        newId_ = -1;
    }
}

void TjzObjects::StoredDelete() {
    Edit();
    Clear();
    Post();
    markedDeleted_ = true;
}

void TjzObjects::RecoverDeleted(TjzObject& object) {
    if (!inEdit())
        return;
    deletedCash_.Delete(object);
    deletedSet_.remove(&object);
    lastDeleted_.Delete(object);
    inDeleteCash_.DeleteNotDestroy(object);
    if (TjzCustomSchema* schema = GetSchema()) {
        schema->ModifitedObjects().InternalDelete(object, false);
        schema->DeletedObjects().Delete(object);
    }
    if (!editSet_.contains(&object)) {
        editCash_.Add(object);
        editSet_.insert(&object);
    }
    if (storage_ == TjzObjectsStorageType::stWithRoot)
        if (TjzObjects* root = RootObjects(); root && root != this) {
            const bool rootEditing = root->inEdit();
            root->Edit();
            root->RecoverDeleted(object);
            if (!rootEditing)
                root->Post();
        }
    object.SetDeleted(false);
}

// New objects

Variant TjzObjects::GetNewID(TjzObjectMode mode) {
    if (mode != TjzObjectMode::omPersistent)
        return jzGetNewTempID();
    qint64 result = 0;
    TjzObjects* counting = OwnsObjects() ? this : RootObjects();
    if (counting) {
        if (V2I64(counting->newId_) <= 0) {
            for (int i = 0; i < counting->GetCount(); ++i)
                if (const TjzObject* item = counting->GetItem(i);
                    item && item->ObjectMode() == TjzObjectMode::omPersistent && item->ID().isNumber())
                    result = std::max(result, V2I64(item->ID()));
        } else {
            result = V2I64(counting->newId_);
        }
        ++result;
        counting->newId_ = result;
    } else {
        ++result;
    }
    if (result <= std::numeric_limits<int>::max())
        return static_cast<int>(result);
    return result;
}

ObjectPtr TjzObjects::GetNewObject(TjzObjectMode mode) {
    TjzCustomSchema* schema = GetSchema();
    ObjectPtr object = TjzObject::createOf(GetObjectClass(), schema, TjzObjectMode::omPersistent);
    object->SetObjectMode(mode);
    const bool loading = loadingState(schema);
    if (!loading)
        object->SetObjectStatus(TjzObjectStatus::osNew);
    const QString key = object->GetKeyPropertyName();
    if (!key.isEmpty() && object->PropertyExist(key)) {
        if (EqualText(key, "ID"))
            object->SetID(GetNewID(mode));
        else
            object->SetPropertyValueByName(key, GetNewID(mode));
    }
    if (object->PropertyExist("BaseName")) {
        object->SetBaseName(GetUniqueBaseName());
        if (object->PropertyExist("Title"))
            object->SetTitle(object->GetBaseName());
    }
    if (!loading && mode != TjzObjectMode::omTemporary)
        for (TjzObjects* child : object->ChildObjects())
            child->Edit();
    return object;
}

QString TjzObjects::GetUniqueBaseName() {
    const QString base = QString(GetObjectClass().name()).remove("Tjz");
    for (int number = std::max(1, uniqueHint_);; ++number) {
        const QString name = base + QString::number(number);
        if (!GetItemByBaseName(name)) {
            uniqueHint_ = number;
            return name;
        }
    }
}

// Merging

bool TjzObjects::AllowAppendObject(TjzObject&, TjzOldNewObjects*, TjzAppendMode) {
    return true;
}

TjzObject* TjzObjects::GetMirrorObject(TjzObject&) {
    return nullptr;
}

void TjzObjects::AppendObjects(TjzObjects& source, TjzOldNewObjects* oldNew, TjzAppendMode mode,
                               const TjzObjectAssignCheck& check) {
    std::vector<ObjectPtr> items;
    for (int i = 0; i < source.GetCount(); ++i)
        if (ObjectPtr item = source.GetItemPtr(i))
            items.push_back(std::move(item));
    const bool posting = !items.empty() && ObjectStatus() == TjzObjectStatus::osNormal;
    if (posting)
        Edit();
    TjzCustomSchema* schema = GetSchema();
    const auto failed = [&](const TjzObject& object, const QString& message) {
        const QString line =
            Format("Объект %s \"%s\" не добавлен: %s", object.GetKeyClassName(), object.GetBaseName(), message);
        gxPrint(message);
        if (schema)
            schema->Debug().Print(line, TjzDebugElementType::detError, &object);
        if (oldNew)
            oldNew->ErrorString() << line;
    };
    try {
        for (const ObjectPtr& item : items) {
            TjzObject& object = *item;
            if (object.ObjectMode() == TjzObjectMode::omTemporary || (check && !check(object)) ||
                (oldNew && oldNew->ObjectProcessed(object)))
                continue;
            if (oldNew)
                oldNew->AddProcessedObject(object);
            if (!AllowAppendObject(object, oldNew, mode))
                continue;
            if (mode == TjzAppendMode::oaIntersect)
                if (TjzObject* mirror = GetMirrorObject(object)) {
                    try {
                        mirror->Edit();
                        if (oldNew)
                            oldNew->Add(object, *mirror);
                        mirror->MergeObject(object, oldNew, mode);
                    } catch (const EgxException& error) {
                        failed(object, error.message());
                    }
                    continue;
                }
            ObjectPtr added = GetNewObject(object.ObjectMode());
            if (oldNew)
                oldNew->Add(object, *added);
            try {
                added->Edit();
                for (TjzObjects* child : added->ChildObjects())
                    child->Clear();
                gxPrint("Не найден!!! добавляю");
                if (added->ObjectStatus() != TjzObjectStatus::osNormal)
                    added->AssignObject(object, oldNew, TjzAppendMode::oaIntersect, {});
            } catch (const EgxException& error) {
                if (schema)
                    schema->Debug().PrintFmt("Ошибка добавления объекта. %s", TjzDebugElementType::detError, nullptr,
                                             error.message());
                if (oldNew)
                    oldNew->ErrorString() << Format("Объект %s \"%s\" не добавлен: %s", object.GetKeyClassName(),
                                                    object.GetBaseName(), error.message());
                continue;
            }
            try {
                Add(*added);
                added->Post();
            } catch (const EgxException& error) {
                // The object stays out of the collection, and the merge names it.
                editCash_.Delete(*added);
                editSet_.remove(added.get());
                dropPending(*added);
                added->removeParent(*this);
                failed(object, error.message());
            }
        }
    } catch (...) {
        if (posting)
            Post();
        throw;
    }
    if (posting)
        Post();
}

// Hooks

bool TjzObjects::GetHasModify() {
    if (lastDeleted_.Count() > 0)
        return true;
    for (int i = 0; i < GetCount(); ++i)
        if (const TjzObject* item = GetItem(i); item && (item->NewObject() || item->Modified()))
            return true;
    return false;
}

bool TjzObjects::CheckObjects() {
    const TjzCustomSchema* schema = GetSchema();
    if (schema && schema->WorkMode() != TjzSchemaWorkMode::wmSystem)
        return true;
    bool result = true;
    for (int i = GetCount() - 1; i >= 0; --i) {
        TjzObject* item = GetItem(i);
        if (!item)
            continue;
        TjzCheckObjectResult outcome = TjzCheckObjectResult::crDelete;
        if (item->CheckObjects(outcome))
            continue;
        result = false;
        if (outcome == TjzCheckObjectResult::crDelete) {
            if (!inEdit())
                Edit();
            Delete(i);
        }
    }
    if (inEdit())
        Post();
    return result;
}

void TjzObjects::DoAfterLoad() {
    for (int i = 0; i < GetCount(); ++i)
        if (TjzObject* item = GetItem(i))
            item->DoAfterLoad();
}

void TjzObjects::DoLoadCompleted() {
    for (int i = 0; i < GetCount(); ++i)
        if (TjzObject* item = GetItem(i))
            item->DoLoadCompleted();
}

void TjzObjects::AplicationAddNewObjects() {
    if (storage_ != TjzObjectsStorageType::stWithRoot || !allowApplicationModify(GetSchema()))
        return;
    TjzObjects* root = RootObjects();
    if (!root || root == this)
        return;
    for (int i = 0; i < GetCount(); ++i)
        if (TjzObject* item = GetItem(i);
            item && item->ObjectMode() != TjzObjectMode::omPersistent && !item->AddedToRoot())
            root->Add(*item);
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
