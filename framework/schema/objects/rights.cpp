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

/// Makes the rights that `mine` picks out of `rights` equal to `wanted`: those given up are deleted, the new ones
/// added; `current` is what they hold now.
template <typename Mine, typename Add>
void replaceRights(TjzRights& rights, const TjzRightTypes& current, const TjzRightTypes& wanted, Mine mine, Add add) {
    for (int i = rights.GetCount() - 1; i >= 0; --i) {
        TjzRight* right = rights.GetItem(i);
        if (!right || !mine(*right))
            continue;
        const int bit = static_cast<int>(right->RightType());
        if (current.test(bit) && !wanted.test(bit))
            rights.Delete(*right);
    }
    for (int bit = 0; bit <= static_cast<int>(TjzRightType::rtPluginEnabled); ++bit)
        if (wanted.test(bit) && !current.test(bit))
            add(static_cast<TjzRightType>(bit));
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

// The links and the cache.

TjzSchemaSubObjectRightLink* TjzSchemaObjectRightLink::ItemsByObject(const TjzObject* field) {
    for (const auto& item : items_)
        if (item->SchemaObject() == field)
            return item.get();
    return nullptr;
}

TjzSchemaSubObjectRightLink& TjzSchemaObjectRightLink::Add(const TjzObject* field) {
    items_.push_back(std::make_unique<TjzSchemaSubObjectRightLink>(field, this));
    return *items_.back();
}

bool TjzSchemaObjectRightLink::GetHasSubObjectRight(TjzRightType type) const {
    return std::any_of(items_.begin(), items_.end(), [&](const auto& item) { return hasRight(item->Rights(), type); });
}

bool TjzSchemaObjectRightLink::GetFullSubObjectRightState(TjzRightType type) const {
    return std::all_of(items_.begin(), items_.end(), [&](const auto& item) { return hasRight(item->Rights(), type); });
}

TjzRightState TjzSchemaObjectRightLink::GetPartSubObjectRightState(TjzRightType type) const {
    if (!GetHasSubObjectRight(type))
        return TjzRightState::rsFalse;
    return GetFullSubObjectRightState(type) ? TjzRightState::rsTrue : TjzRightState::rsGray;
}

TjzRightTypes TjzSchemaObjectRightLink::GetPartSubObjectRight() const {
    TjzRightTypes set;
    for (const TjzRightType type : {TjzRightType::rtGrantSelect, TjzRightType::rtGrantInsert,
                                    TjzRightType::rtGrantUpdate, TjzRightType::rtGrantDelete})
        if (GetPartSubObjectRightState(type) == TjzRightState::rsGray)
            set.set(static_cast<int>(type));
    return set;
}

TjzRightTypes TjzSchemaObjectRightLink::GetSubObjectRights() const {
    TjzRightTypes set;
    for (const auto& item : items_)
        set |= item->Rights();
    return set;
}

bool TjzSchemaObjectRightLink::GetHasSubObjectRights() {
    if (!hasSubObjectRights_)
        hasSubObjectRights_ =
            std::any_of(items_.begin(), items_.end(), [](const auto& item) { return item->Rights().any(); });
    return *hasSubObjectRights_;
}

TjzSchemaObjectRightLink* TjzSchemaObjectRightLinks::ItemsByObject(const TjzObject* table) {
    return byTable_.value(table);
}

void TjzSchemaObjectRightLinks::SetRights(TjzRights& rights) {
    rights_ = &rights;
    RefreshLinks();
}

TjzSchemaObjectRightLink& TjzSchemaObjectRightLinks::linkOf(const TjzObject* table) {
    if (TjzSchemaObjectRightLink* link = byTable_.value(table))
        return *link;
    items_.push_back(std::make_unique<TjzSchemaObjectRightLink>(table));
    byTable_.insert(table, items_.back().get());
    return *items_.back();
}

void TjzSchemaObjectRightLinks::RefreshLinks() {
    items_.clear();
    byTable_.clear();
    TjzSchema* schema = rights_->Schema();
    if (!schema)
        return;
    TjzTables& tables = schema->Tables();
    for (int i = 0; i < tables.GetCount(); ++i) {
        const TjzTable* table = tables.GetItem(i);
        if (!table)
            continue;
        TjzSchemaObjectRightLink& link = linkOf(table);
        for (int j = 0; j < table->Fields().GetCount(); ++j)
            if (const TjzField* field = table->Fields().GetItem(j);
                field && field->ObjectMode() == TjzObjectMode::omPersistent)
                link.Add(field);
    }
}

void TjzSchemaObjectRightLinks::RefreshRigths(TjzGetRigthsOptions options) {
    for (int i = 0; i < rights_->GetCount(); ++i) {
        const TjzRight* right = rights_->GetItem(i);
        const TjzObject* object = right ? right->SchemaObject() : nullptr;
        if (!object)
            continue;
        const TjzRightType type = right->RightType();
        switch (jzGetObjectType(object)) {
        case TjzRightObjectType::rotField: {
            TjzSchemaObjectRightLink& link = linkOf(tableOf(object));
            if (options.tableFromFields)
                link.IncludeRight(type);
            TjzSchemaSubObjectRightLink* sub = link.ItemsByObject(object);
            (sub ? *sub : link.Add(object)).Rights().set(static_cast<int>(type));
            break;
        }
        case TjzRightObjectType::rotTable: {
            TjzSchemaObjectRightLink& link = linkOf(object);
            link.IncludeRight(type);
            link.IncludeFullRight(type);
            break;
        }
        case TjzRightObjectType::rotInternalFunction:
            break;
        }
    }
    refreshed_ = true;
}

void TjzSchemaObjectRightLinks::ClearRightsLinks() {
    for (const auto& link : items_) {
        link->Rights().reset();
        link->FullRights().reset();
        for (int i = 0; i < link->Count(); ++i)
            link->Items(i).Rights().reset();
    }
}

void TjzSchemaObjectRightLinks::Invalidate() {
    items_.clear();
    byTable_.clear();
    refreshed_ = false;
}

TjzRightTypes TjzSchemaObjectRightLinks::GetObjectRigths(const TjzObject* object, TjzGetRigthsOptions options) {
    const TjzRightObjectType kind = jzGetObjectType(object);
    if (kind == TjzRightObjectType::rotInternalFunction)
        return {};
    TjzSchemaObjectRightLink* link = ItemsByObject(kind == TjzRightObjectType::rotField ? tableOf(object) : object);
    if (!link)
        return {};
    if (kind == TjzRightObjectType::rotTable)
        return options.tableFromFields ? link->Rights() : link->FullRights();
    const TjzSchemaSubObjectRightLink* sub = link->ItemsByObject(object);
    TjzRightTypes set = sub ? sub->Rights() : TjzRightTypes();
    if (options.fieldFromTable)
        set |= link->FullRights();
    return set;
}

void TjzRightsCache::RefreshCache() {
    TjzCustomRightsCache::RefreshCache();
    links_.RefreshLinks();
    links_.RefreshRigths({.tableFromFields = true});
}

TjzRightTypes TjzRightsCache::GetObjectRight(const TjzObject* object, TjzGetRigthsOptions options) {
    return links_.GetObjectRigths(object, options);
}

bool TjzRightsCache::CheckObjectRight(const TjzObject* object, TjzRightType right, TjzGetRigthsOptions options) {
    return hasRight(GetObjectRight(object, options), right);
}

TjzRightState TjzRightsCache::GetPartSubObjectRightState(const TjzTable& table, TjzRightType right) {
    if (!GetRefreshed())
        RefreshCache();
    const TjzSchemaObjectRightLink* link = links_.ItemsByObject(&table);
    return link ? link->GetPartSubObjectRightState(right) : TjzRightState::rsFalse;
}

bool TjzRightsCache::GetFullSubObjectRightState(const TjzTable& table, TjzRightType right) {
    if (!GetRefreshed())
        RefreshCache();
    const TjzSchemaObjectRightLink* link = links_.ItemsByObject(&table);
    return !link || link->GetFullSubObjectRightState(right);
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
    replaceRights(
        *this, GetObjectRigths(object, TjzGetRigthsOptions::both()), rights,
        [object](const TjzRight& right) { return right.SchemaObject() == object; },
        [this, object](TjzRightType type) { AddRight(type, object); });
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
    replaceRights(
        *this, GetInternalFunctionRight(name), rights,
        [&name](const TjzRight& right) { return right.ObjectFullName() == name; },
        [this, &name](TjzRightType type) { AddInternalRight(type, name); });
}

std::shared_ptr<TjzRights> TjzRights::GetTableFieldRights(const TjzTable& table, TjzRightTypes rights) {
    auto result = TjzObjects::create<TjzRights>(GetSchema(), TjzObjectsStorageType::stStandart, Owner());
    for (int f = 0; f < table.Fields().GetCount(); ++f) {
        const TjzField* field = table.Fields().GetItem(f);
        for (int i = 0; field && i < GetCount(); ++i)
            if (TjzRight* right = GetItem(i);
                right && right->SchemaObject() == field && rights.test(static_cast<int>(right->RightType())))
                result->Add(*right);
    }
    return result;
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
