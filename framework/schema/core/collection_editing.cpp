// The collection's editing: edit, post and cancel, adding and deleting, new objects, merging and the hooks.
#include "framework/schema/core/collection.h"
#include "framework/schema/core/collection_rules.h"

#include "framework/schema/core/extended.h"
#include "framework/schema/core/schema.h"

#include "framework/core/trace.h"

namespace kivo::schema {

using detail::allowApplicationModify;
using detail::keyHash;
using detail::loadingState;
using detail::nameHash;

// Editing

void TjzObjects::Edit() {
    if (inEdit())
        return;
    clearDeleted();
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
        edited.reserve(editCash_.Count());
        for (int i = 0; i < editCash_.Count(); ++i)
            if (ObjectPtr item = editCash_.GetItemPtr(i))
                edited.push_back(std::move(item));
        if (const std::size_t adding = lists_ ? lists_->pendingSet.size() : 0; adding > 0) {
            // The added objects enter the main list, its indexes and the schema's modified list here: made room for
            // at once, the tables are not rebuilt nor the lists copied on the way.
            main_.Reserve(main_.Count() + int(adding));
            mainSet_.reserve(mainSet_.size() + adding);
            if (storage_ == TjzObjectsStorageType::stRoot) {
                ix().byId.reserve(ix().byId.size() + adding);
                ix().byName.reserve(ix().byName.size() + adding);
            }
            if (schema && schema->modified_ && schema->modified_.get() != this) {
                TjzObjects& modified = schema->ModifitedObjects();
                modified.main_.Reserve(modified.main_.Count() + int(adding));
                modified.mainSet_.reserve(modified.mainSet_.size() + adding);
            }
        }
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
        if (lists_)
            for (int i = 0; i < lists_->deletedCash.Count(); ++i)
                if (ObjectPtr item = lists_->deletedCash.GetItemPtr(i))
                    deleted.push_back(std::move(item));
        for (auto object = deleted.rbegin(); object != deleted.rend(); ++object) {
            if (schema)
                schema->markModified();
            markModified();
            Delete(**object);
        }
        editCash_.Clear();
        editSet_.clear();
        clearDeleted();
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
    clearDeleted();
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
    if (inMainList || isPending(object))
        return;
    lists().pending.Add(object);
    lists().pendingSet.insert(&object);
    ix().pendingById.insert(keyHash(object.GetKeyValue()), &object);
    ix().pendingByName.insert(nameHash(object.GetBaseName()), &object);
}

void TjzObjects::dropPending(const TjzObject& object) {
    if (!lists_ || !lists_->pendingSet.remove(&object))
        return;
    ix().pendingById.remove(keyHash(object.GetKeyValue()), &object);
    ix().pendingByName.remove(nameHash(object.GetBaseName()), &object);
    lists_->pending.Delete(object);
}

void TjzObjects::clearPending() {
    if (!lists_ || lists_->pendingSet.empty())
        return;
    lists_->pendingSet.clear();
    ix().pendingById.clear();
    ix().pendingByName.clear();
    lists_->pending.Clear();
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
        if (!isDeleted(object)) {
            lists().deletedCash.Add(object);
            lists().deletedSet.insert(&object);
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
        if (markedDeleted_ && isDeleted(object))
            lists().inDeleteCash.Add(object);
        if (isDeleted(object) && !lists().lastDeleted.Contains(object))
            lists().lastDeleted.Add(object);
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
        if (indexes_) {
            indexes_->byId.clear();
            indexes_->byName.clear();
            indexes_->byProperty.clear();
        }
        mainSet_.clear();
        main_.Clear();
        uniqueHint_ = 1;
    }
    if (ObjectStatus() == TjzObjectStatus::osNormal) {
        indexCash_.Clear();
        clearDeleted();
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
    if (lists_) {
        lists_->deletedCash.Delete(object);
        lists_->deletedSet.remove(&object);
        lists_->lastDeleted.Delete(object);
        lists_->inDeleteCash.DeleteNotDestroy(object);
    }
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
        if (counting->newId_ <= 0) {
            for (int i = 0; i < counting->GetCount(); ++i)
                if (const TjzObject* item = counting->GetItem(i);
                    item && item->ObjectMode() == TjzObjectMode::omPersistent && item->ID().isNumber())
                    result = std::max(result, V2I64(item->ID()));
        } else {
            result = counting->newId_;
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
    if (object->PropertyExist(QStringLiteral("BaseName"))) {
        object->SetBaseName(GetUniqueBaseName());
        if (object->PropertyExist(QStringLiteral("Title")))
            object->SetTitle(object->GetBaseName());
    }
    if (!loading && mode != TjzObjectMode::omTemporary)
        for (TjzObjects* child : object->ChildObjects())
            child->Edit();
    return object;
}

QString TjzObjects::GetUniqueBaseName() {
    const QString base = QString(GetObjectClass().name()).remove(QStringLiteral("Tjz"));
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

namespace {

/// Tells that the object was not appended: in the debug log and the error lines of `oldNew`.
void tellNotAppended(TjzCustomSchema* schema, TjzOldNewObjects* oldNew, const TjzObject& object,
                     const QString& message) {
    const QString line =
        Format("Объект %s \"%s\" не добавлен: %s", object.GetKeyClassName(), object.GetBaseName(), message);
    gxPrint(message);
    if (schema)
        schema->Debug().Print(line, TjzDebugElementType::detError, &object);
    if (oldNew)
        oldNew->ErrorString() << line;
}

} // namespace

void TjzObjects::AppendObjects(TjzObjects& source, TjzOldNewObjects* oldNew, TjzAppendMode mode,
                               const TjzObjectAssignCheck& check) {
    std::vector<ObjectPtr> items;
    for (int i = 0; i < source.GetCount(); ++i)
        if (ObjectPtr item = source.GetItemPtr(i))
            items.push_back(std::move(item));
    const bool posting = !items.empty() && ObjectStatus() == TjzObjectStatus::osNormal;
    if (posting)
        Edit();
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
                    mergeIntoMirror(*mirror, object, oldNew, mode);
                    continue;
                }
            appendCopy(object, oldNew);
        }
    } catch (...) {
        if (posting)
            Post();
        throw;
    }
    if (posting)
        Post();
}

void TjzObjects::mergeIntoMirror(TjzObject& mirror, TjzObject& object, TjzOldNewObjects* oldNew, TjzAppendMode mode) {
    try {
        mirror.Edit();
        if (oldNew)
            oldNew->Add(object, mirror);
        mirror.MergeObject(object, oldNew, mode);
    } catch (const EgxException& error) {
        tellNotAppended(GetSchema(), oldNew, object, error.message());
    }
}

void TjzObjects::appendCopy(TjzObject& object, TjzOldNewObjects* oldNew) {
    TjzCustomSchema* schema = GetSchema();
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
        return;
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
        tellNotAppended(schema, oldNew, object, error.message());
    }
}

// Hooks

bool TjzObjects::GetHasModify() {
    if (seenLists().lastDeleted.Count() > 0)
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

} // namespace kivo::schema
