#pragma once

#include "framework/schema/objects/rights.h"

/// The schema's own users and roles: a user belongs to roles through user-role links, and a role holds rights.
namespace kivo::schema {

class TjzUsers;
class TjzUsersRolesLinks;
class TjzGraphSchema;
class TjzKlassElement;

class TjzRole : public TjzSystemObject {
public:
    static const ClassDescriptor& staticDescriptor();
    const ClassDescriptor& descriptor() const override { return staticDescriptor(); }

    TjzRights& Rights() const { return *rights_; }
    TjzUsers& Users() const { return *users_; }
    TjzUsersRolesLinks& UserRolesLinks() const { return *links_; }
    const QStringList& InternalFunctionList() const { return internalFunctions_; }

    void Edit() override;
    void Post() override;
    void Cancel() override;
    void SetID(const Variant& value) override;
    void InternalDelete(bool realMode) override;
    void AssignObject(TjzObject& source, TjzOldNewObjects* oldNew, TjzAppendMode mode,
                      const TjzObjectAssignCheck& check) override;

protected:
    void Create(TjzCustomSchema* schema, TjzObjectMode mode) override;

private:
    std::shared_ptr<TjzRights> rights_;
    std::shared_ptr<TjzUsers> users_;
    std::shared_ptr<TjzUsersRolesLinks> links_;
    QStringList internalFunctions_;
};

class TjzUser;

/// What the handler of a database's users knows of a dictionary user: whether the login exists, its full name,
/// whether it is the connected one and whether it administers the database.
class IjzUserHandler {
public:
    virtual ~IjzUserHandler() = default;
    virtual bool GetExist(const TjzUser& user) const = 0;
    virtual QString GetFullName(const TjzUser& user) const = 0;
    virtual bool GetIsCurrent(const TjzUser& user) const = 0;
    virtual bool GetIsDBA(const TjzUser& user) const = 0;
};

class TjzUser : public TjzSystemObject {
public:
    static const ClassDescriptor& staticDescriptor();
    const ClassDescriptor& descriptor() const override { return staticDescriptor(); }

    /// The handler's full name when it knows the database's users, else the base name.
    QString FullName() const;
    int DepartmentID() const { return departmentId_; }
    void SetDepartmentID(int value) { setLogged("DepartmentID", departmentId_, value); }
    bool Standard() const { return standard_; }
    /// Only while the schema loads.
    void SetStandard(bool value);
    /// The stored password, else the default user password of the settings.
    QString Password() const;
    void SetPassword(const QString& value);
    /// The password as it is stored, without the default.
    const QString& storedPassword() const { return password_; }
    int GraphSchemaID() const { return graphSchemaId_; }
    void SetGraphSchemaID(int value) { setLogged("GraphSchemaID", graphSchemaId_, value); }
    TAUTHENTICATION_Type AuthenticationType() const { return authenticationType_; }
    void SetAuthenticationType(TAUTHENTICATION_Type value) {
        setLoggedEnum("AuthenticationType", authenticationType_, value);
    }
    bool ExternalAuthentication() const { return authenticationType_ == TAUTHENTICATION_Type::atOs; }
    void SetExternalAuthentication(bool value) {
        SetAuthenticationType(value ? TAUTHENTICATION_Type::atOs : TAUTHENTICATION_Type::atDatabase);
    }
    const Variant& BossID() const { return bossId_; }
    void SetBossID(const Variant& value) { setLoggedKey("BossID", bossId_, value); }
    TjzUser* Boss() const;
    void SetBoss(TjzUser* boss);
    const QString& Email() const { return email_; }
    void SetEmail(const QString& value) { setLogged("Email", email_, value); }
    bool Locked() const { return locked_; }
    void SetLocked(bool value) { setLogged("Locked", locked_, value); }
    /// Asked of a handler that knows the database's users; no such handler reads false.
    bool Exist() const;
    void SetExist(bool) {}
    bool ToGenerate() const { return toGenerate_; }
    void SetToGenerate(bool value) { setLogged("ToGenerate", toGenerate_, value); }
    bool UserDeleted() const { return userDeleted_; }
    void SetUserDeleted(bool value) { setLogged("Deleted", userDeleted_, value); }
    /// Only a handler that knows the connected user tells; a schema file has no current user.
    bool GetCurrent() const;
    /// A database administrator: only a database's handler knows.
    bool IsDBA() const;
    /// Whether a role of the user holds the internal function by a right of its own (`rtFunctionEnabled` on that
    /// name), as the dictionary grants it: unlike `CheckObjectRight`, which grants such a function to everyone.
    bool RoleGivesFunction(const QString& function) const;
    /// The handler of the users when it knows the database's users, else null.
    const IjzUserHandler* UserHandler() const;
    TjzUsersRolesLinks& UsersRolesLinks() const { return *links_; }
    TjzGraphSchema* GetGraphSchema() const;
    TjzGraphSchema* GraphSchema() const { return GetGraphSchema(); }
    TjzKlassElement* Department() const;
    bool GetIsBasicUser() const;
    bool IsBasicUser() const { return GetIsBasicUser(); }
    /// The basic user may do anything with an existing object; others by their roles; no empty name is basic.
    bool CheckObjectRight(TjzRightType right, const TjzObject* object, TjzGetRigthsOptions options);
    bool CheckObjectRight(TjzRightType right, const QString& objectName, TjzGetRigthsOptions options);

    void Edit() override;
    void Post() override;
    void Cancel() override;
    void SetID(const Variant& value) override;
    void InternalDelete(bool realMode) override;
    void MergeObject(TjzObject& source, TjzOldNewObjects* oldNew, TjzAppendMode mode) override;

protected:
    void Create(TjzCustomSchema* schema, TjzObjectMode mode) override;

private:
    bool standard_ = false;
    Variant bossId_;
    QString email_;
    QString password_;
    TAUTHENTICATION_Type authenticationType_ = TAUTHENTICATION_Type::atUnknown;
    int graphSchemaId_ = 0;
    bool locked_ = false;
    bool toGenerate_ = false;
    bool userDeleted_ = false;
    int departmentId_ = 0;
    std::shared_ptr<TjzUsersRolesLinks> links_;
};

class TjzUsersRolesLink : public TjzSystemObject {
public:
    static const ClassDescriptor& staticDescriptor();
    const ClassDescriptor& descriptor() const override { return staticDescriptor(); }

    int UserID() const { return userId_; }
    void SetUserID(int value);
    int RoleID() const { return roleId_; }
    void SetRoleID(int value);
    TjzUser* User() const;
    void SetUser(TjzUser* user);
    TjzRole* Role() const;
    void SetRole(TjzRole* role);

    bool CheckObjects(TjzCheckObjectResult& result) override;
    void GetRelatedObjects(std::vector<ObjectPtr>& objects) override;
    QString GetKeyPropertyName() const override { return {}; }
    /// Keys differ between schemas: the user and the role are found again by their names.
    void AssignObject(TjzObject& source, TjzOldNewObjects* oldNew, TjzAppendMode mode,
                      const TjzObjectAssignCheck& check) override;
    bool AllowAssignProperty(const QString& name, Variant& value) override;

private:
    int userId_ = 0;
    int roleId_ = 0;
    mutable TjzUser* user_ = nullptr;
    mutable TjzRole* role_ = nullptr;
};

class TjzRoles : public TjzSystemObjects {
public:
    static const ClassDescriptor& staticDescriptor();
    const ClassDescriptor& descriptor() const override { return staticDescriptor(); }
    TjzRole* GetItem(int index) override { return static_cast<TjzRole*>(TjzObjects::GetItem(index)); }
    /// Withdraws every right on the table from every role.
    void DeleteTable(TjzTable& table);
    ObjectPtr GetNewObject(TjzObjectMode mode) override;
    TjzObject* GetMirrorObject(TjzObject& object) override { return GetItemByBaseName(object.GetBaseName()); }
    bool IsFilterValid(TjzObject& object) override;
    void RegisterNames(const RegisterNamesCallback& registerSystem, const RegisterNamesCallback& registerApp) override;
};

class TjzUsers : public TjzSystemObjects {
public:
    static const ClassDescriptor& staticDescriptor();
    const ClassDescriptor& descriptor() const override { return staticDescriptor(); }
    TjzUser* GetItem(int index) override { return static_cast<TjzUser*>(TjzObjects::GetItem(index)); }
    TjzUser* GetCurrentUser();
    TjzObject* GetMirrorObject(TjzObject& object) override { return GetItemByBaseName(object.GetBaseName()); }
    bool IsFilterValid(TjzObject& object) override;
    void RegisterNames(const RegisterNamesCallback& registerSystem, const RegisterNamesCallback& registerApp) override;
};

class TjzUsersRolesLinks : public TjzSystemObjects {
public:
    static const ClassDescriptor& staticDescriptor();
    const ClassDescriptor& descriptor() const override { return staticDescriptor(); }
    TjzUsersRolesLink* GetItem(int index) override {
        return static_cast<TjzUsersRolesLink*>(TjzObjects::GetItem(index));
    }
    int FindLink(const TjzUser* user, const TjzRole* role);
    bool UserRoleLinked(const TjzUser* user, const TjzRole* role);
    void SetRoleLinked(TjzUser* user, TjzRole* role, bool linked);

    TjzObject* GetMirrorObject(TjzObject& object) override;
    bool IsFilterValid(TjzObject& object) override;
    void RegisterNames(const RegisterNamesCallback& registerSystem, const RegisterNamesCallback& registerApp) override;
};

} // namespace kivo::schema
