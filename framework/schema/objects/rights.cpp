#include "framework/schema/objects/rights.h"

#include "framework/core/text.h"
#include "framework/schema/objects/fields.h"
#include "framework/schema/objects/schema.h"
#include "framework/schema/objects/tables.h"
#include "framework/schema/objects/users.h"

namespace kivo::schema {

TjzRightObjectType jzGetObjectType(const TjzObject* object) {
    if (dynamic_cast<const TjzTable*>(object))
        return TjzRightObjectType::rotTable;
    if (dynamic_cast<const TjzField*>(object))
        return TjzRightObjectType::rotField;
    return TjzRightObjectType::rotInternalFunction;
}

namespace {

const TjzTable* tableOf(const TjzObject* object) {
    if (const auto* field = dynamic_cast<const TjzField*>(object))
        return field->Table();
    return nullptr;
}

/// The rights collections that hold a right, so that their caches forget.
void rightChanged(TjzRight& right) {
    for (TjzObjects* parent : right.ParentList())
        if (auto* rights = dynamic_cast<TjzRights*>(parent))
            rights->rightsChanged();
    if (TjzSchema* schema = right.Schema())
        schema->Rights().rightsChanged();
}

} // namespace

const ClassDescriptor& TjzRight::staticDescriptor() {
    static const ClassDescriptor descriptor(
        "TjzRight", &TjzSystemObject::staticDescriptor(), maker<TjzRight>(),
        {
            publishedID(),
            keyProperty("RoleID", &TjzRight::RoleID, &TjzRight::SetRoleID),
            accessor("ObjectFullName", &TjzRight::ObjectFullName, &TjzRight::SetObjectFullName),
            accessor("RightType", &TjzRight::RightType, &TjzRight::SetRightType, rightTypeNames),
            accessor("SchemaObjectType", &TjzRight::SchemaObjectType, nullptr, rightObjectTypeNames),
        });
    return descriptor;
}

TjzObject* TjzRight::SchemaObject() const {
    if (auto held = object_.lock())
        return static_cast<TjzObject*>(held.get());
    if (objectFullName_.isEmpty() || rightType_ == TjzRightType::rtGrantExecuteSP ||
        rightType_ == TjzRightType::rtPluginEnabled)
        return nullptr;
    const TjzSchema* schema = Schema();
    if (!schema)
        return nullptr;
    TjzObject* found = schema->TableByFullName(objectFullName_);
    if (!found)
        found = schema->FieldByFullName(objectFullName_);
    if (found)
        object_ = found->shared_from_this();
    return found;
}

void TjzRight::SetSchemaObject(TjzObject* object) {
    object_ = object ? object->shared_from_this() : std::weak_ptr<TjzCustomObject>();
    if (const auto* table = dynamic_cast<const TjzTable*>(object))
        SetObjectFullName(table->GetFullName());
    else if (const auto* field = dynamic_cast<const TjzField*>(object))
        SetObjectFullName(
            Format("%s.%s", field->Table() ? field->Table()->GetFullName() : QString(), field->GetBaseName()));
    rightChanged(*this);
}

TjzRole* TjzRight::Role() const {
    if (auto held = role_.lock())
        return static_cast<TjzRole*>(held.get());
    const TjzSchema* schema = Schema();
    auto* role =
        schema ? static_cast<TjzRole*>(static_cast<TjzObjects&>(schema->Roles()).GetItemByID(roleId_)) : nullptr;
    if (role)
        role_ = role->shared_from_this();
    return role;
}

bool TjzRight::IsInternalFunction() const {
    const TjzRole* role = Role();
    return role && role->InternalFunctionList().contains(GetBaseName(), Qt::CaseInsensitive);
}

bool TjzRight::CheckObjects(TjzCheckObjectResult& result) {
    TjzSystemObject::CheckObjects(result);
    if (rightType_ == TjzRightType::rtFunctionEnabled || rightType_ == TjzRightType::rtGrantExecuteSP ||
        rightType_ == TjzRightType::rtPluginEnabled)
        return true;
    result = TjzCheckObjectResult::crDelete;
    return SchemaObject() && Role();
}

void TjzRight::AssignObject(TjzObject& source, TjzOldNewObjects*, TjzAppendMode, const TjzObjectAssignCheck&) {
    auto& other = static_cast<TjzRight&>(source);
    SetRightType(other.RightType());
    SetObjectFullName(other.ObjectFullName());
    rightChanged(*this);
}

void TjzRight::MergeObject(TjzObject& source, TjzOldNewObjects* oldNew, TjzAppendMode mode) {
    AssignObject(source, oldNew, mode, {});
}

void TjzRight::GetRelatedObjects(std::vector<ObjectPtr>& objects) {
    TjzSystemObject::GetRelatedObjects(objects);
    if (TjzObject* object = SchemaObject())
        objects.push_back(object->self());
    if (TjzRole* role = Role())
        objects.push_back(role->self());
}

// The cache.

void TjzRightsCache::Invalidate() {
    tables_.clear();
    fields_.clear();
    refreshed_ = false;
}

void TjzRightsCache::ClearRightsLinks() {
    tables_.clear();
    fields_.clear();
}

void TjzRightsCache::RefreshCache() {
    ClearRightsLinks();
    for (int i = 0; i < rights_.GetCount(); ++i) {
        const TjzRight* right = rights_.GetItem(i);
        const TjzObject* object = right ? right->SchemaObject() : nullptr;
        if (!object)
            continue;
        const int bit = static_cast<int>(right->RightType());
        switch (jzGetObjectType(object)) {
        case TjzRightObjectType::rotTable:
            tables_[object].own.set(bit);
            tables_[object].withFields.set(bit);
            break;
        case TjzRightObjectType::rotField:
            fields_[object].set(bit);
            if (const TjzTable* table = tableOf(object))
                tables_[table].withFields.set(bit);
            break;
        case TjzRightObjectType::rotInternalFunction:
            break;
        }
    }
    refreshed_ = true;
}

TjzRightTypes TjzRightsCache::GetObjectRight(const TjzObject* object, TjzGetRigthsOptions options) {
    switch (jzGetObjectType(object)) {
    case TjzRightObjectType::rotTable: {
        const Link link = tables_.value(object);
        return options.tableFromFields ? link.withFields : link.own;
    }
    case TjzRightObjectType::rotField: {
        TjzRightTypes set = fields_.value(object);
        if (options.fieldFromTable)
            if (const TjzTable* table = tableOf(object))
                set |= tables_.value(table).own;
        return set;
    }
    case TjzRightObjectType::rotInternalFunction:
        break;
    }
    return {};
}

bool TjzRightsCache::CheckObjectRight(const TjzObject* object, TjzRightType right, TjzGetRigthsOptions options) {
    return hasRight(GetObjectRight(object, options), right);
}

TjzRightState TjzRightsCache::GetPartSubObjectRightState(const TjzTable& table, TjzRightType right) {
    int persistent = 0;
    int granted = 0;
    for (int i = 0; i < table.Fields().GetCount(); ++i) {
        const TjzField* field = table.Fields().GetItem(i);
        if (!field || field->ObjectMode() != TjzObjectMode::omPersistent)
            continue;
        ++persistent;
        if (hasRight(fields_.value(field), right))
            ++granted;
    }
    if (granted == 0)
        return TjzRightState::rsFalse;
    return granted == persistent ? TjzRightState::rsTrue : TjzRightState::rsGray;
}

bool TjzRightsCache::GetFullSubObjectRightState(const TjzTable& table, TjzRightType right) {
    for (int i = 0; i < table.Fields().GetCount(); ++i)
        if (const TjzField* field = table.Fields().GetItem(i);
            field && field->ObjectMode() == TjzObjectMode::omPersistent && !hasRight(fields_.value(field), right))
            return false;
    return true;
}

// The collection.

const ClassDescriptor& TjzRights::staticDescriptor() {
    static const ClassDescriptor descriptor("TjzRights", &TjzSystemObjects::staticDescriptor(), maker<TjzRights>(), {},
                                            collectionOf(&TjzRight::staticDescriptor));
    return descriptor;
}

TjzRights::~TjzRights() = default;

void TjzRights::Create(TjzCustomSchema* schema, TjzObjectsStorageType storage, TjzCustomObject* owner) {
    TjzSystemObjects::Create(schema, storage, owner);
    cache_ = std::make_unique<TjzRightsCache>(*this);
}

void TjzRights::rightsChanged() {
    if (cache_)
        cache_->Invalidate();
    if (StorageType() == TjzObjectsStorageType::stRoot)
        if (TjzSchema* schema = Schema())
            for (int i = 0; i < static_cast<TjzObjects&>(schema->Roles()).GetCount(); ++i)
                if (auto* role = static_cast<TjzRole*>(static_cast<TjzObjects&>(schema->Roles()).GetItem(i)))
                    if (role->Rights().cache_)
                        role->Rights().cache_->Invalidate();
}

int TjzRights::FindRight(TjzRightType right, const TjzObject* object) {
    for (int i = 0; i < GetCount(); ++i)
        if (const TjzRight* item = GetItem(i); item && item->RightType() == right && item->SchemaObject() == object)
            return i;
    return -1;
}

int TjzRights::FindRight(TjzRightType right, const QString& objectName) {
    for (int i = 0; i < GetCount(); ++i)
        if (const TjzRight* item = GetItem(i);
            item && item->RightType() == right && CText(item->ObjectFullName(), objectName))
            return i;
    return -1;
}

TjzRight* TjzRights::findDeleted(TjzRightType right, const TjzObject* object, const QString* name) {
    const auto matches = [&](const TjzRight* item) {
        return item && item->RightType() == right &&
               (name ? item->ObjectFullName() == *name : item->SchemaObject() == object);
    };
    for (int i = GetDeletedObjectsCount() - 1; i >= 0; --i)
        if (auto* item = static_cast<TjzRight*>(GetDeletedObjects(i)); matches(item) && !derivations_.Contains(*item)) {
            derivations_.Add(*item);
            return item;
        }
    return nullptr;
}

void TjzRights::AddRight(TjzRightType right, TjzObject* object) {
    if (FindRight(right, object) >= 0)
        return;
    if (TjzRight* deleted = findDeleted(right, object, nullptr)) {
        RecoverDeleted(*deleted);
    } else {
        auto made = std::static_pointer_cast<TjzRight>(GetNewObject(TjzObjectMode::omPersistent));
        made->SetSchemaObject(object);
        made->SetRightType(right);
        Add(*made);
    }
    rightsChanged();
}

void TjzRights::AddInternalRight(TjzRightType right, const QString& name) {
    if (FindRight(right, name) >= 0)
        return;
    if (TjzRight* deleted = findDeleted(right, nullptr, &name)) {
        RecoverDeleted(*deleted);
    } else {
        auto made = std::static_pointer_cast<TjzRight>(GetNewObject(TjzObjectMode::omPersistent));
        made->SetObjectFullName(name);
        made->SetRightType(right);
        Add(*made);
    }
    rightsChanged();
}

void TjzRights::AddFieldRight(TjzRightType right, TjzField* field) {
    if (field && field->Table())
        DeleteRight(right, field->Table());
    AddRight(right, field);
}

void TjzRights::DeleteRight(TjzRightType right, const TjzObject* object) {
    if (const int at = FindRight(right, object); at >= 0)
        Delete(*GetItem(at));
}

void TjzRights::DeleteFieldRight(TjzRightType right, const TjzField* field) {
    DeleteRight(right, field);
}

void TjzRights::DeleteInternalRight(TjzRightType right, const QString& name) {
    if (const int at = FindRight(right, name); at >= 0)
        Delete(*GetItem(at));
}

TjzRightTypes TjzRights::scanObjectRights(const TjzObject* object, TjzGetRigthsOptions options) {
    TjzRightTypes set;
    const TjzRightObjectType kind = jzGetObjectType(object);
    for (int i = 0; i < GetCount(); ++i) {
        const TjzRight* right = GetItem(i);
        const TjzObject* target = right ? right->SchemaObject() : nullptr;
        if (!target)
            continue;
        const TjzRightObjectType targetKind = jzGetObjectType(target);
        const int bit = static_cast<int>(right->RightType());
        if (options.tableFromFields && kind == TjzRightObjectType::rotTable &&
            targetKind == TjzRightObjectType::rotField && tableOf(target) == object)
            set.set(bit);
        if (options.fieldFromTable && kind == TjzRightObjectType::rotField &&
            targetKind == TjzRightObjectType::rotTable && tableOf(object) == target)
            set.set(bit);
        if (targetKind == kind && target == object)
            set.set(bit);
    }
    return set;
}

TjzRightTypes TjzRights::GetObjectRigths(const TjzObject* object, TjzGetRigthsOptions options) {
    if (useCache_) {
        if (!cache_->GetRefreshed())
            cache_->RefreshCache();
        if (cache_->GetRefreshed())
            return cache_->GetObjectRight(object, options);
    }
    return scanObjectRights(object, options);
}

bool TjzRights::GetObjectRigths(const TjzObject* object, TjzRightType right, TjzGetRigthsOptions options) {
    if (useCache_) {
        if (!cache_->GetRefreshed())
            cache_->RefreshCache();
        if (cache_->GetRefreshed())
            return cache_->CheckObjectRight(object, right, options);
    }
    return hasRight(scanObjectRights(object, options), right);
}

TjzRightTypes TjzRights::GetObjectRigthsPart(const TjzObject* object, bool& partlyRight) {
    const TjzRightTypes set = GetObjectRigths(object, TjzGetRigthsOptions::both());
    if (const auto* table = dynamic_cast<const TjzTable*>(object)) {
        TjzRightTypes selection;
        for (int bit = 0; bit <= static_cast<int>(TjzRightType::rtGrantGroupUpdate); ++bit)
            selection.set(bit);
        partlyRight = GetTableFieldRightsCount(*table, selection) > 0;
    }
    return set;
}

void TjzRights::SetObjectRigths(TjzObject* object, TjzRightTypes rights) {
    const TjzRightTypes current = GetObjectRigths(object, TjzGetRigthsOptions::both());
    for (int i = GetCount() - 1; i >= 0; --i) {
        TjzRight* right = GetItem(i);
        if (!right || right->SchemaObject() != object)
            continue;
        const int bit = static_cast<int>(right->RightType());
        if (current.test(bit) && !rights.test(bit))
            Delete(*right);
    }
    for (int bit = 0; bit <= static_cast<int>(TjzRightType::rtPluginEnabled); ++bit)
        if (rights.test(bit) && !current.test(bit))
            AddRight(static_cast<TjzRightType>(bit), object);
    rightsChanged();
}

TjzRightTypes TjzRights::GetInternalFunctionRight(const QString& name) {
    TjzRightTypes set;
    for (int i = 0; i < GetCount(); ++i)
        if (const TjzRight* right = GetItem(i); right && CText(right->ObjectFullName(), name))
            set.set(static_cast<int>(right->RightType()));
    return set;
}

void TjzRights::SetInternalFunctionRight(const QString& name, TjzRightTypes rights) {
    const TjzRightTypes current = GetInternalFunctionRight(name);
    for (int i = GetCount() - 1; i >= 0; --i) {
        TjzRight* right = GetItem(i);
        if (!right || right->ObjectFullName() != name)
            continue;
        const int bit = static_cast<int>(right->RightType());
        if (current.test(bit) && !rights.test(bit))
            Delete(*right);
    }
    for (int bit = 0; bit <= static_cast<int>(TjzRightType::rtPluginEnabled); ++bit)
        if (rights.test(bit) && !current.test(bit))
            AddInternalRight(static_cast<TjzRightType>(bit), name);
}

int TjzRights::GetTableFieldRightsCount(const TjzTable& table, TjzRightTypes rights) {
    int count = 0;
    for (int i = 0; i < GetCount(); ++i)
        if (const TjzRight* right = GetItem(i);
            right && rights.test(static_cast<int>(right->RightType())) &&
            jzGetObjectType(right->SchemaObject()) == TjzRightObjectType::rotField &&
            tableOf(right->SchemaObject()) == &table)
            ++count;
    return count;
}

void TjzRights::Add(TjzObject& object) {
    TjzSystemObjects::Add(object);
    rightsChanged();
}

void TjzRights::Delete(TjzObject& object) {
    TjzSystemObjects::Delete(object);
    rightsChanged();
}

void TjzRights::Post() {
    TjzSystemObjects::Post();
    derivations_.Clear();
    rightsChanged();
}

void TjzRights::Cancel() {
    derivations_.Clear();
    TjzSystemObjects::Cancel();
    rightsChanged();
}

void TjzRights::Clear() {
    TjzSystemObjects::Clear();
    rightsChanged();
}

ObjectPtr TjzRights::GetNewObject(TjzObjectMode) {
    ObjectPtr object = TjzSystemObjects::GetNewObject(TjzObjectMode::omPersistent);
    if (auto* role = dynamic_cast<TjzRole*>(Owner()))
        static_cast<TjzRight&>(*object).SetRoleID(role->ID());
    return object;
}

TjzObject* TjzRights::GetMirrorObject(TjzObject& object) {
    auto& right = static_cast<TjzRight&>(object);
    const int at = FindRight(right.RightType(), right.ObjectFullName());
    return at >= 0 ? GetItem(at) : nullptr;
}

bool TjzRights::IsFilterValid(TjzObject& object) {
    const auto* role = dynamic_cast<TjzRole*>(Owner());
    return role && jzKeyEqual(static_cast<TjzRight&>(object).RoleID(), role->ID());
}

void TjzRights::RegisterNames(const RegisterNamesCallback& registerSystem, const RegisterNamesCallback&) {
    registerSystem("rrights", TjzTable::staticDescriptor());
}

} // namespace kivo::schema
