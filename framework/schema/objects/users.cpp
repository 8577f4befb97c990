#include "framework/schema/objects/users.h"

#include "framework/core/text.h"
#include "framework/schema/application/klasses.h"
#include "framework/schema/application/settings.h"
#include "framework/schema/objects/graph_schemas.h"
#include "framework/schema/objects/rights.h"
#include "framework/schema/objects/schema.h"
#include "framework/schema/objects/tables.h"

namespace kivo::schema {
namespace {

template <typename T>
T* byId(TjzObjects& objects, const Variant& id) {
    return static_cast<T*>(objects.GetItemByID(id));
}

} // namespace

// Roles.

const ClassDescriptor& TjzRole::staticDescriptor() {
    static const ClassDescriptor descriptor("TjzRole", &TjzSystemObject::staticDescriptor(), maker<TjzRole>(),
                                            {
                                                publishedID(),
                                                publishedBaseName(),
                                                publishedRemarka(),
                                                publishedTitle(),
                                                Property{.name = "Rights",
                                                         .kind = PropertyKind::Collection,
                                                         .object = [](TgxPropertyObject& of) -> TgxPropertyObject* {
                                                             return &static_cast<TjzRole&>(of).Rights();
                                                         }},
                                                Property{.name = "UserRolesLinks",
                                                         .kind = PropertyKind::Collection,
                                                         .object = [](TgxPropertyObject& of) -> TgxPropertyObject* {
                                                             return &static_cast<TjzRole&>(of).UserRolesLinks();
                                                         }},
                                            });
    return descriptor;
}

void TjzRole::Create(TjzCustomSchema* schema, TjzObjectMode mode) {
    TjzSystemObject::Create(schema, mode);
    rights_ = TjzObjects::create<TjzRights>(schema, TjzObjectsStorageType::stWithRoot, this);
    rights_->SetFilter("RoleID", ID());
    users_ = TjzObjects::create<TjzUsers>(schema, TjzObjectsStorageType::stWithRoot, this);
    users_->SetFilter(TjzObjects::everyItemFilter, Variant());
    links_ = TjzObjects::create<TjzUsersRolesLinks>(schema, TjzObjectsStorageType::stWithRoot, this);
    links_->SetFilter("RoleID", ID());
    AddChildObjects(*links_);
    AddChildObjects(*rights_);
    internalFunctions_ =
        QStringList{"GRAPHICSREAD", "GRAPHICSWRITE", "GRAPHICSDELETE", "GRAPHICSINSERT", "HISTORYVIEW", "HISTORYREVERT",
                    "DOCFLOWVIEW",  "DOCFLOWEDIT",   "METAEDIT",       "SECUREDIT",      "KLASSEDIT"};
}

void TjzRole::Edit() {
    TjzSystemObject::Edit();
    rights_->Edit();
}

void TjzRole::Post() {
    rights_->Post();
    links_->Post();
    TjzSystemObject::Post();
}

void TjzRole::Cancel() {
    TjzSystemObject::Cancel();
    rights_->Cancel();
}

void TjzRole::SetID(const Variant& value) {
    TjzSystemObject::SetID(value);
    rights_->SetFilter("RoleID", value);
    links_->SetFilter("RoleID", value);
}

void TjzRole::InternalDelete(bool realMode) {
    TjzSystemObject::InternalDelete(realMode);
    if (realMode) {
        rights_->StoredDelete();
        links_->StoredDelete();
    }
}

void TjzRole::AssignObject(TjzObject& source, TjzOldNewObjects* oldNew, TjzAppendMode mode,
                           const TjzObjectAssignCheck& check) {
    TjzSystemObject::AssignObject(source, oldNew, mode, check);
    auto& other = static_cast<TjzRole&>(source);
    const bool edit = rights_->ObjectStatus() == TjzObjectStatus::osNormal;
    if (edit)
        rights_->Edit();
    rights_->Clear();
    rights_->AppendObjects(*other.rights_, oldNew, TjzAppendMode::oaIntersect);
    if (edit)
        rights_->Post();
}

const ClassDescriptor& TjzRoles::staticDescriptor() {
    static const ClassDescriptor descriptor("TjzRoles", &TjzSystemObjects::staticDescriptor(), maker<TjzRoles>(), {},
                                            collectionOf(&TjzRole::staticDescriptor));
    return descriptor;
}

void TjzRoles::DeleteTable(TjzTable& table) {
    for (int i = 0; i < GetCount(); ++i)
        if (TjzRole* role = GetItem(i)) {
            role->Edit();
            role->Rights().SetObjectRigths(&table, {});
            role->Post();
        }
}

ObjectPtr TjzRoles::GetNewObject(TjzObjectMode mode) {
    ObjectPtr object = TjzSystemObjects::GetNewObject(mode);
    static_cast<TjzRole&>(*object).Rights().Edit();
    return object;
}

bool TjzRoles::IsFilterValid(TjzObject& object) {
    auto* user = dynamic_cast<TjzUser*>(Owner());
    const TjzSchema* schema = Schema();
    return user && schema && schema->UsersRolesLinks().UserRoleLinked(user, &static_cast<TjzRole&>(object));
}

void TjzRoles::RegisterNames(const RegisterNamesCallback& registerSystem, const RegisterNamesCallback&) {
    registerSystem("rroles", TjzTable::staticDescriptor());
}

// Users.

const ClassDescriptor& TjzUser::staticDescriptor() {
    using U = TjzUser;
    static const ClassDescriptor descriptor(
        "TjzUser", &TjzSystemObject::staticDescriptor(), maker<U>(),
        {
            publishedID(),
            publishedBaseName(),
            accessor("FullName", &U::FullName),
            publishedTitle(),
            accessor("DepartmentID", &U::DepartmentID, &U::SetDepartmentID),
            accessor("Standard", &U::Standard, &U::SetStandard),
            secret(accessor("Password", &U::Password, &U::SetPassword)),
            accessor("GraphSchemaID", &U::GraphSchemaID, &U::SetGraphSchemaID),
            accessor("AuthenticationType", &U::AuthenticationType, &U::SetAuthenticationType, authenticationTypeNames),
            accessor("ExternalAuthentication", &U::ExternalAuthentication, &U::SetExternalAuthentication),
            keyProperty("BossID", &U::BossID, &U::SetBossID),
            Property{
                .name = "Boss",
                .kind = PropertyKind::Object,
                .object = [](TgxPropertyObject& of) -> TgxPropertyObject* { return static_cast<TjzUser&>(of).Boss(); }},
            accessor("Email", &U::Email, &U::SetEmail),
            accessor("Locked", &U::Locked, &U::SetLocked),
            accessor("Exist", &U::Exist, &U::SetExist),
            accessor("ToGenerate", &U::ToGenerate, &U::SetToGenerate),
            accessor("Deleted", &U::UserDeleted, &U::SetUserDeleted),
            accessor("Current", &U::GetCurrent),
        });
    return descriptor;
}

void TjzUser::Create(TjzCustomSchema* schema, TjzObjectMode mode) {
    TjzSystemObject::Create(schema, mode);
    links_ = childCollection<TjzUsersRolesLinks>(*this, schema, TjzObjectsStorageType::stWithRoot);
    links_->SetFilter("UserID", ID());
}

void TjzUser::SetStandard(bool value) {
    if (const TjzCustomSchema* schema = GetSchema(); schema && schema->State() == TjzSchemaState::ssLoading)
        standard_ = value;
}

QString TjzUser::Password() const {
    if (!password_.isEmpty())
        return password_;
    TjzSchema* schema = Schema();
    return schema ? schema->Settings().ReadString({}, defaultUserPasswordSetting, {}) : QString();
}

void TjzUser::SetPassword(const QString& value) {
    if (value == password_)
        return;
    AddModifyProperty("Password", QString(), value);
    password_ = value;
}

TjzUser* TjzUser::Boss() const {
    TjzSchema* schema = Schema();
    return schema ? byId<TjzUser>(schema->Users(), bossId_) : nullptr;
}

void TjzUser::SetBoss(TjzUser* boss) {
    if (boss && boss != this)
        SetBossID(boss->ID());
}

TjzGraphSchema* TjzUser::GetGraphSchema() const {
    TjzSchema* schema = Schema();
    return schema ? byId<TjzGraphSchema>(schema->GraphSchemas(), graphSchemaId_) : nullptr;
}

TjzKlassElement* TjzUser::Department() const {
    TjzSchema* schema = Schema();
    TjzKlass* klass = schema ? schema->Klasses().GetKlassByBaseName("Структурные подразделения") : nullptr;
    return klass ? klass->KlassElements().GetElementByIDK(departmentId_) : nullptr;
}

bool TjzUser::GetIsBasicUser() const {
    const TjzSchema* schema = Schema();
    // An empty name never is the basic user: without a database there is no basic user at all.
    return schema && !GetBaseName().isEmpty() && !schema->BasicUserName().isEmpty() &&
           CText(GetBaseName(), schema->BasicUserName());
}

bool TjzUser::CheckObjectRight(TjzRightType right, const TjzObject* object, TjzGetRigthsOptions options) {
    if (IsBasicUser())
        return true;
    for (int i = 0; i < links_->GetCount(); ++i) {
        const auto* link = static_cast<TjzUsersRolesLink*>(links_->GetItem(i));
        if (TjzRole* role = link ? link->Role() : nullptr;
            role && role->Rights().GetObjectRigths(object, right, options))
            return true;
    }
    return false;
}

bool TjzUser::CheckObjectRight(TjzRightType right, const QString& objectName, TjzGetRigthsOptions) {
    const TjzSchema* schema = Schema();
    if (right == TjzRightType::rtFunctionEnabled) {
        // An internal function is granted by name: to the basic user, or through a role that holds it.
        if (IsBasicUser())
            return true;
        for (int i = 0; i < links_->GetCount(); ++i) {
            const auto* link = static_cast<TjzUsersRolesLink*>(links_->GetItem(i));
            if (TjzRole* role = link ? link->Role() : nullptr;
                role && hasRight(role->Rights().GetInternalFunctionRight(objectName), right))
                return true;
        }
    }
    const TjzObject* object = schema ? schema->GetObjectByBaseName(objectName) : nullptr;
    return object && CheckObjectRight(right, object, TjzGetRigthsOptions::both());
}

void TjzUser::SetID(const Variant& value) {
    TjzSystemObject::SetID(value);
    links_->SetFilter("UserID", value);
}

void TjzUser::Edit() {
    TjzSystemObject::Edit();
    links_->Edit();
}

void TjzUser::Post() {
    links_->Post();
    TjzSystemObject::Post();
}

void TjzUser::Cancel() {
    links_->Cancel();
    TjzSystemObject::Cancel();
}

void TjzUser::InternalDelete(bool realMode) {
    TjzSystemObject::InternalDelete(realMode);
    if (realMode)
        links_->StoredDelete();
}

void TjzUser::MergeObject(TjzObject& source, TjzOldNewObjects* oldNew, TjzAppendMode mode) {
    TjzSystemObject::MergeObject(source, oldNew, mode);
    const bool edit = ObjectStatus() == TjzObjectStatus::osNormal;
    if (edit)
        Edit();
    SetDepartmentID(static_cast<TjzUser&>(source).DepartmentID());
    if (edit)
        Post();
}

const ClassDescriptor& TjzUsers::staticDescriptor() {
    static const ClassDescriptor descriptor("TjzUsers", &TjzSystemObjects::staticDescriptor(), maker<TjzUsers>(), {},
                                            collectionOf(&TjzUser::staticDescriptor));
    return descriptor;
}

const IjzUserHandler* TjzUser::UserHandler() const {
    return dynamic_cast<const IjzUserHandler*>(GetHandler());
}

QString TjzUser::FullName() const {
    const IjzUserHandler* handler = UserHandler();
    return handler ? handler->GetFullName(*this) : GetBaseName();
}

bool TjzUser::Exist() const {
    const IjzUserHandler* handler = UserHandler();
    return handler && handler->GetExist(*this);
}

bool TjzUser::GetCurrent() const {
    const IjzUserHandler* handler = UserHandler();
    return handler && handler->GetIsCurrent(*this);
}

bool TjzUser::IsDBA() const {
    const IjzUserHandler* handler = UserHandler();
    return handler && handler->GetIsDBA(*this);
}

bool TjzUser::RoleGivesFunction(const QString& function) const {
    auto* schema = dynamic_cast<TjzSchema*>(GetSchema());
    if (!schema)
        return false;
    for (int i = 0; i < schema->UsersRolesLinks().GetCount(); ++i) {
        const TjzUsersRolesLink* link = schema->UsersRolesLinks().GetItem(i);
        if (!link || link->User() != this || !link->Role())
            continue;
        for (int r = 0; r < schema->Rights().GetCount(); ++r)
            if (const auto* right = static_cast<const TjzRight*>(schema->Rights().GetItem(r));
                right && right->RightType() == TjzRightType::rtFunctionEnabled && right->Role() == link->Role() &&
                CText(right->ObjectFullName(), function))
                return true;
    }
    return false;
}

TjzUser* TjzUsers::GetCurrentUser() {
    for (int i = 0; i < GetCount(); ++i)
        if (TjzUser* user = GetItem(i); user && user->GetCurrent())
            return user;
    return nullptr;
}

bool TjzUsers::IsFilterValid(TjzObject& object) {
    auto* role = dynamic_cast<TjzRole*>(Owner());
    const TjzSchema* schema = Schema();
    return role && schema && schema->UsersRolesLinks().UserRoleLinked(&static_cast<TjzUser&>(object), role);
}

void TjzUsers::RegisterNames(const RegisterNamesCallback& registerSystem, const RegisterNamesCallback&) {
    registerSystem("rusers, ruserlink", TjzTable::staticDescriptor());
}

// Links.

const ClassDescriptor& TjzUsersRolesLink::staticDescriptor() {
    using L = TjzUsersRolesLink;
    static const ClassDescriptor descriptor("TjzUsersRolesLink", &TjzSystemObject::staticDescriptor(), maker<L>(),
                                            {
                                                accessor("UserID", &L::UserID, &L::SetUserID),
                                                accessor("RoleID", &L::RoleID, &L::SetRoleID),
                                            });
    return descriptor;
}

void TjzUsersRolesLink::SetUserID(int value) {
    setLogged("UserID", userId_, value);
    user_ = nullptr;
}

void TjzUsersRolesLink::SetRoleID(int value) {
    setLogged("RoleID", roleId_, value);
    role_ = nullptr;
}

TjzUser* TjzUsersRolesLink::User() const {
    if (!user_)
        if (TjzSchema* schema = Schema())
            user_ = byId<TjzUser>(schema->Users(), userId_);
    return user_;
}

void TjzUsersRolesLink::SetUser(TjzUser* user) {
    SetUserID(user ? V2I(user->ID()) : 0);
    user_ = user;
}

TjzRole* TjzUsersRolesLink::Role() const {
    if (!role_)
        if (TjzSchema* schema = Schema())
            role_ = byId<TjzRole>(schema->Roles(), roleId_);
    return role_;
}

void TjzUsersRolesLink::SetRole(TjzRole* role) {
    SetRoleID(role ? V2I(role->ID()) : 0);
    role_ = role;
}

bool TjzUsersRolesLink::AllowAssignProperty(const QString& name, Variant& value) {
    return !CText(name, {"UserID", "RoleID"}) && TjzSystemObject::AllowAssignProperty(name, value);
}

void TjzUsersRolesLink::AssignObject(TjzObject& source, TjzOldNewObjects* oldNew, TjzAppendMode mode,
                                     const TjzObjectAssignCheck& check) {
    TjzSystemObject::AssignObject(source, oldNew, mode, check);
    auto& other = static_cast<TjzUsersRolesLink&>(source);
    TjzSchema* schema = Schema();
    const auto counterpart = [&](TjzObject* original, TjzObjects& target) -> TjzObject* {
        if (!original)
            return nullptr;
        if (TjzObject* made = oldNew ? oldNew->NewObjectByOldObject(*original) : nullptr)
            return made;
        return target.GetItemByBaseName(original->GetBaseName());
    };
    if (!schema)
        return;
    if (auto* user = static_cast<TjzUser*>(counterpart(other.User(), schema->Users())))
        SetUser(user);
    if (auto* role = static_cast<TjzRole*>(counterpart(other.Role(), schema->Roles())))
        SetRole(role);
}

bool TjzUsersRolesLink::CheckObjects(TjzCheckObjectResult& result) {
    TjzSystemObject::CheckObjects(result);
    return Role() && User();
}

void TjzUsersRolesLink::GetRelatedObjects(std::vector<ObjectPtr>& objects) {
    TjzSystemObject::GetRelatedObjects(objects);
    if (TjzUser* user = User())
        objects.push_back(user->self());
    if (TjzRole* role = Role())
        objects.push_back(role->self());
}

const ClassDescriptor& TjzUsersRolesLinks::staticDescriptor() {
    static const ClassDescriptor descriptor("TjzUsersRolesLinks", &TjzSystemObjects::staticDescriptor(),
                                            maker<TjzUsersRolesLinks>(), {},
                                            collectionOf(&TjzUsersRolesLink::staticDescriptor));
    return descriptor;
}

int TjzUsersRolesLinks::FindLink(const TjzUser* user, const TjzRole* role) {
    if (!user || !role)
        return -1;
    for (int i = 0; i < GetCount(); ++i)
        if (const TjzUsersRolesLink* link = GetItem(i); link && link->User() && link->Role() &&
                                                        jzKeyEqual(link->User()->ID(), user->ID()) &&
                                                        jzKeyEqual(link->Role()->ID(), role->ID()))
            return i;
    return -1;
}

bool TjzUsersRolesLinks::UserRoleLinked(const TjzUser* user, const TjzRole* role) {
    for (int i = 0; i < GetCount(); ++i)
        if (const TjzUsersRolesLink* link = GetItem(i); link && link->User() == user && link->Role() == role)
            return true;
    return false;
}

void TjzUsersRolesLinks::SetRoleLinked(TjzUser* user, TjzRole* role, bool linked) {
    if (linked) {
        if (UserRoleLinked(user, role))
            return;
        for (int i = GetDeletedObjectsCount() - 1; i >= 0; --i)
            if (auto* link = static_cast<TjzUsersRolesLink*>(GetDeletedObjects(i));
                link && link->User() == user && link->Role() == role) {
                RecoverDeleted(*link);
                return;
            }
        auto link = std::static_pointer_cast<TjzUsersRolesLink>(GetNewObject(user->ObjectMode()));
        link->SetUser(user);
        link->SetRole(role);
        Add(*link);
    } else if (const int at = FindLink(user, role); at >= 0) {
        Delete(*GetItem(at));
    }
}

TjzObject* TjzUsersRolesLinks::GetMirrorObject(TjzObject& object) {
    auto& link = static_cast<TjzUsersRolesLink&>(object);
    if (!link.Role() || !link.User())
        return nullptr;
    for (int i = 0; i < GetCount(); ++i)
        if (TjzUsersRolesLink* own = GetItem(i); own && own->Role() && own->User() &&
                                                 own->Role()->GetBaseName() == link.Role()->GetBaseName() &&
                                                 own->User()->GetBaseName() == link.User()->GetBaseName())
            return own;
    return nullptr;
}

bool TjzUsersRolesLinks::IsFilterValid(TjzObject& object) {
    auto& link = static_cast<TjzUsersRolesLink&>(object);
    if (auto* user = dynamic_cast<TjzUser*>(Owner()))
        return link.User() == user;
    if (auto* role = dynamic_cast<TjzRole*>(Owner()))
        return link.Role() == role;
    return false;
}

void TjzUsersRolesLinks::RegisterNames(const RegisterNamesCallback& registerSystem, const RegisterNamesCallback&) {
    registerSystem("rUserLink", TjzTable::staticDescriptor());
}

} // namespace kivo::schema
