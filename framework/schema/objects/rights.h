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

/// The rights of one field of a table.
class TjzSchemaSubObjectRightLink {
public:
    TjzSchemaSubObjectRightLink(const TjzObject* field, class TjzSchemaObjectRightLink* parent)
        : schemaObject_(field), parent_(parent) {}
    const TjzObject* SchemaObject() const { return schemaObject_; }
    TjzSchemaObjectRightLink* Parent() const { return parent_; }
    TjzRightTypes& Rights() { return rights_; }
    const TjzRightTypes& Rights() const { return rights_; }

private:
    const TjzObject* schemaObject_;
    TjzSchemaObjectRightLink* parent_;
    TjzRightTypes rights_;
};

/// The rights of one table: its own, those with its fields', and one sub-link per field.
class TjzSchemaObjectRightLink {
public:
    explicit TjzSchemaObjectRightLink(const TjzObject* table) : schemaObject_(table) {}
    const TjzObject* SchemaObject() const { return schemaObject_; }
    /// The table's rights including those that come from its fields.
    TjzRightTypes& Rights() { return rights_; }
    /// The rights granted on the table itself.
    TjzRightTypes& FullRights() { return fullRights_; }
    int Count() const { return static_cast<int>(items_.size()); }
    TjzSchemaSubObjectRightLink& Items(int index) { return *items_.at(index); }
    TjzSchemaSubObjectRightLink* ItemsByObject(const TjzObject* field);
    TjzSchemaSubObjectRightLink& Add(const TjzObject* field);
    void Clear() { items_.clear(); }
    void IncludeRight(TjzRightType type) { rights_.set(static_cast<int>(type)); }
    void ExcludeRight(TjzRightType type) { rights_.reset(static_cast<int>(type)); }
    void IncludeFullRight(TjzRightType type) { fullRights_.set(static_cast<int>(type)); }
    bool GetHasSubObjectRight(TjzRightType type) const;
    /// Every field has it; true for a table without fields.
    bool GetFullSubObjectRightState(TjzRightType type) const;
    TjzRightState GetPartSubObjectRightState(TjzRightType type) const;
    /// The four data rights that some fields have and others not.
    TjzRightTypes GetPartSubObjectRight() const;
    TjzRightTypes GetSubObjectRights() const;
    /// Computed once for the life of the link.
    bool GetHasSubObjectRights();

private:
    const TjzObject* schemaObject_;
    TjzRightTypes rights_;
    TjzRightTypes fullRights_;
    std::vector<std::unique_ptr<TjzSchemaSubObjectRightLink>> items_;
    std::optional<bool> hasSubObjectRights_;
};

/// The links of every table of a rights collection.
class TjzSchemaObjectRightLinks {
public:
    explicit TjzSchemaObjectRightLinks(TjzRights& rights) : rights_(&rights) {}
    int Count() const { return static_cast<int>(items_.size()); }
    TjzSchemaObjectRightLink& Items(int index) { return *items_.at(index); }
    TjzSchemaObjectRightLink* ItemsByObject(const TjzObject* table);
    TjzRights& Rights() const { return *rights_; }
    void SetRights(TjzRights& rights);
    bool Refreshed() const { return refreshed_; }
    /// A link per table of the schema, a sub-link per persistent field, all without rights.
    void RefreshLinks();
    /// Gathers the rights of the collection into the links.
    void RefreshRigths(TjzGetRigthsOptions options);
    /// Empties every link's rights; the links stay.
    void ClearRightsLinks();
    /// Forgets the links: the next question rebuilds them.
    void Invalidate();
    TjzRightTypes GetObjectRigths(const TjzObject* object, TjzGetRigthsOptions options);

private:
    TjzSchemaObjectRightLink& linkOf(const TjzObject* table);

    TjzRights* rights_;
    std::vector<std::unique_ptr<TjzSchemaObjectRightLink>> items_;
    QHash<const TjzObject*, TjzSchemaObjectRightLink*> byTable_;
    bool refreshed_ = false;
};

/// Answers a rights collection's questions from the links of its tables.
class TjzRightsCache : public TjzCustomRightsCache {
public:
    explicit TjzRightsCache(TjzRights& rights) : TjzCustomRightsCache(rights), links_(rights) {}
    TjzSchemaObjectRightLinks& Links() { return links_; }
    void RefreshCache() override;
    bool CheckObjectRight(const TjzObject* object, TjzRightType right, TjzGetRigthsOptions options) override;
    TjzRightTypes GetObjectRight(const TjzObject* object, TjzGetRigthsOptions options) override;
    bool GetRefreshed() const override { return links_.Refreshed(); }
    void Invalidate() override { links_.Invalidate(); }
    void ClearRightsLinks() { links_.ClearRightsLinks(); }
    /// Whether all (rsTrue), some (rsGray) or none (rsFalse) of a table's persistent fields have the right.
    TjzRightState GetPartSubObjectRightState(const TjzTable& table, TjzRightType right);
    bool GetFullSubObjectRightState(const TjzTable& table, TjzRightType right);

private:
    TjzSchemaObjectRightLinks links_;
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
