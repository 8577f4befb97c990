#pragma once

#include "framework/schema/objects/system_objects.h"

#include <bitset>

/// Rights: one role may do one kind of thing with one table, one field or one internal function. The rights cache
/// answers a role's questions per table and field without walking every right.
namespace kivo::schema {

class TjzRole;
class TjzTable;
class TjzField;
class TjzRights;

/// A set of right types, bit n for the type of ordinal n.
using TjzRightTypes = std::bitset<16>;
inline TjzRightTypes rightSet(std::initializer_list<TjzRightType> types) {
    TjzRightTypes set;
    for (const TjzRightType type : types)
        set.set(static_cast<int>(type));
    return set;
}
inline bool hasRight(const TjzRightTypes& set, TjzRightType type) {
    return set.test(static_cast<int>(type));
}

enum class TjzGetRigthsOption { groTableFromFields, groFieldFromTable };
struct TjzGetRigthsOptions {
    bool tableFromFields = false;
    bool fieldFromTable = false;
    static TjzGetRigthsOptions both() { return {true, true}; }
};
enum class TjzRightState { rsFalse, rsTrue, rsGray };

TjzRightObjectType jzGetObjectType(const TjzObject* object);

class TjzRight : public TjzSystemObject {
public:
    static const ClassDescriptor& staticDescriptor();
    const ClassDescriptor& descriptor() const override { return staticDescriptor(); }

    const QString& ObjectFullName() const { return objectFullName_; }
    void SetObjectFullName(const QString& value) { setLogged("ObjectFullName", objectFullName_, value); }
    TjzRightType RightType() const { return rightType_; }
    void SetRightType(TjzRightType value) { setLoggedEnum("RightType", rightType_, value); }
    const Variant& RoleID() const { return roleId_; }
    void SetRoleID(const Variant& value) { setLoggedKey("RoleID", roleId_, value); }
    TjzRightObjectType SchemaObjectType() const { return jzGetObjectType(SchemaObject()); }
    /// The table or field that the full name names, resolved on first read.
    TjzObject* SchemaObject() const;
    void SetSchemaObject(TjzObject* object);
    TjzRole* Role() const;
    bool IsInternalFunction() const;

    bool CheckObjects(TjzCheckObjectResult& result) override;
    void AssignObject(TjzObject& source, TjzOldNewObjects* oldNew, TjzAppendMode mode,
                      const TjzObjectAssignCheck& check) override;
    void MergeObject(TjzObject& source, TjzOldNewObjects* oldNew, TjzAppendMode mode) override;
    void GetRelatedObjects(std::vector<ObjectPtr>& objects) override;

private:
    QString objectFullName_;
    TjzRightType rightType_ = TjzRightType::rtGrantSelect;
    Variant roleId_;
    mutable std::weak_ptr<TjzCustomObject> role_;
    mutable std::weak_ptr<TjzCustomObject> object_;
    mutable bool objectSet_ = false;
};

/// The interface of a rights cache over one rights collection.
class TjzCustomRightsCache {
public:
    explicit TjzCustomRightsCache(TjzRights& rights) : rights_(rights) {}
    virtual ~TjzCustomRightsCache() = default;
    virtual void RefreshCache() {}
    virtual bool CheckObjectRight(const TjzObject*, TjzRightType, TjzGetRigthsOptions) { return false; }
    virtual TjzRightTypes GetObjectRight(const TjzObject*, TjzGetRigthsOptions) { return {}; }
    virtual bool GetRefreshed() const { return false; }
    /// Forgets what it knows: the next question rebuilds it.
    virtual void Invalidate() {}

protected:
    TjzRights& rights_;
};

/// Per table its own rights and those of its fields, per field its own.
class TjzRightsCache : public TjzCustomRightsCache {
public:
    using TjzCustomRightsCache::TjzCustomRightsCache;
    void RefreshCache() override;
    bool CheckObjectRight(const TjzObject* object, TjzRightType right, TjzGetRigthsOptions options) override;
    TjzRightTypes GetObjectRight(const TjzObject* object, TjzGetRigthsOptions options) override;
    bool GetRefreshed() const override { return refreshed_; }
    void Invalidate() override;
    void ClearRightsLinks();
    /// Whether all (rsTrue), some (rsGray) or none (rsFalse) of a table's persistent fields have the right.
    TjzRightState GetPartSubObjectRightState(const TjzTable& table, TjzRightType right);
    bool GetFullSubObjectRightState(const TjzTable& table, TjzRightType right);

private:
    struct Link {
        TjzRightTypes own;
        TjzRightTypes withFields;
    };
    QHash<const TjzObject*, Link> tables_;
    QHash<const TjzObject*, TjzRightTypes> fields_;
    bool refreshed_ = false;
};

class TjzRights : public TjzSystemObjects {
public:
    static const ClassDescriptor& staticDescriptor();
    const ClassDescriptor& descriptor() const override { return staticDescriptor(); }
    ~TjzRights() override;

    TjzRight* GetItem(int index) override { return static_cast<TjzRight*>(TjzObjects::GetItem(index)); }
    bool UseCache() const { return useCache_; }
    void SetUseCache(bool value) { useCache_ = value; }
    TjzCustomRightsCache& RightsCache() { return *cache_; }
    /// -1 when absent.
    int FindRight(TjzRightType right, const TjzObject* object);
    int FindRight(TjzRightType right, const QString& objectName);
    void AddRight(TjzRightType right, TjzObject* object);
    void AddInternalRight(TjzRightType right, const QString& name);
    void AddFieldRight(TjzRightType right, TjzField* field);
    void DeleteRight(TjzRightType right, const TjzObject* object);
    void DeleteFieldRight(TjzRightType right, const TjzField* field);
    void DeleteInternalRight(TjzRightType right, const QString& name);
    TjzRightTypes GetObjectRigths(const TjzObject* object, TjzGetRigthsOptions options);
    bool GetObjectRigths(const TjzObject* object, TjzRightType right, TjzGetRigthsOptions options);
    TjzRightTypes GetObjectRigthsPart(const TjzObject* object, bool& partlyRight);
    /// Withdraws what the set lacks, adds what it has; the last four types are withdrawn but never added.
    void SetObjectRigths(TjzObject* object, TjzRightTypes rights);
    void SetInternalFunctionRight(const QString& name, TjzRightTypes rights);
    TjzRightTypes GetInternalFunctionRight(const QString& name);
    int GetTableFieldRightsCount(const TjzTable& table, TjzRightTypes rights);
    /// The rights of the scan without the cache.
    TjzRightTypes scanObjectRights(const TjzObject* object, TjzGetRigthsOptions options);

    void Add(TjzObject& object) override;
    void Delete(TjzObject& object) override;
    using TjzObjects::Delete;
    void Post() override;
    void Cancel() override;
    void Clear() override;
    ObjectPtr GetNewObject(TjzObjectMode mode) override;
    TjzObject* GetMirrorObject(TjzObject& object) override;
    bool IsFilterValid(TjzObject& object) override;
    void RegisterNames(const RegisterNamesCallback& registerSystem, const RegisterNamesCallback& registerApp) override;
    /// Every change of a right of this collection or of the root one forgets the cached answers.
    void rightsChanged();

protected:
    void Create(TjzCustomSchema* schema, TjzObjectsStorageType storage, TjzCustomObject* owner) override;

private:
    TjzRight* findDeleted(TjzRightType right, const TjzObject* object, const QString* name);

    bool useCache_ = true;
    std::unique_ptr<TjzCustomRightsCache> cache_;
    TjzObjectList derivations_{false};
};

} // namespace kivo::schema
