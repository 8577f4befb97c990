#pragma once

#include "framework/schema/objects/system_objects.h"

/// Relations: a parent field, the key of its table, and the child field that refers to it.
namespace kivo::schema {

class TjzField;
class TjzTable;

class TjzRelation : public TjzSystemObjectWithGlyph {
public:
    static const ClassDescriptor& staticDescriptor();
    const ClassDescriptor& descriptor() const override { return staticDescriptor(); }

    TjzRelationType RelationType() const { return relationType_; }
    void SetRelationType(TjzRelationType value) { setLoggedEnum("RelationType", relationType_, value); }
    const Variant& ParentFieldID() const { return fieldIds_[parent]; }
    void SetParentFieldID(const Variant& value) { setFieldID(parent, value); }
    const Variant& ParentDisplayFieldID() const { return fieldIds_[parentDisplay]; }
    void SetParentDisplayFieldID(const Variant& value) { setFieldID(parentDisplay, value); }
    const Variant& ChildFieldID() const { return fieldIds_[child]; }
    void SetChildFieldID(const Variant& value) { setFieldID(child, value); }
    const Variant& ChildDisplayFieldID() const { return fieldIds_[childDisplay]; }
    void SetChildDisplayFieldID(const Variant& value) { setFieldID(childDisplay, value); }
    const Variant& QueryID() const { return queryId_; }
    void SetQueryID(const Variant& value) { setLoggedKey("QueryID", queryId_, value); }
    const Variant& FormID() const { return formId_; }
    void SetFormID(const Variant& value) { setLoggedKey("FormID", formId_, value); }
    TjzActionType ActionType() const { return actionType_; }
    void SetActionType(TjzActionType value) { setLoggedEnum("ActionType", actionType_, value); }
    const Variant& ModuleID() const { return moduleId_; }
    void SetModuleID(const Variant& value) { setLoggedKey("ModuleID", moduleId_, value); }
    bool Visible() const { return visible_; }
    void SetVisible(bool value) { setLogged("Visible", visible_, value); }
    bool Linked() const { return linked_; }
    void SetLinked(bool value) { setLogged("Linked", linked_, value); }
    TjzRelationRole DeleteRole() const { return deleteRole_; }
    void SetDeleteRole(TjzRelationRole value) { setLoggedEnum("DeleteRole", deleteRole_, value); }
    TjzRelationRole UpdateRole() const { return updateRole_; }
    /// Logged as well, so that a database save sees it.
    void SetUpdateRole(TjzRelationRole value) { setLoggedEnum("UpdateRole", updateRole_, value); }

    TjzField* ParentField() const { return field(parent); }
    void SetParentField(TjzField* value) { setField(parent, value); }
    TjzField* ChildField() const { return field(child); }
    void SetChildField(TjzField* value) { setField(child, value); }
    TjzField* ParentDisplayField() const { return field(parentDisplay); }
    void SetParentDisplayField(TjzField* value) { setField(parentDisplay, value); }
    TjzField* ChildDisplayField() const { return field(childDisplay); }
    void SetChildDisplayField(TjzField* value) { setField(childDisplay, value); }
    TjzTable* ParentTable() const;
    TjzTable* ChildTable() const;

    void Post() override;
    void Cancel() override;
    bool GetIsSystem() const override;
    void InternalDelete(bool realMode) override;
    void AssignObject(TjzObject& source, TjzOldNewObjects* oldNew, TjzAppendMode mode,
                      const TjzObjectAssignCheck& check) override;
    bool AllowAssignProperty(const QString& name, Variant& value) override;
    void MergeObject(TjzObject& source, TjzOldNewObjects* oldNew, TjzAppendMode mode) override;
    void GetRelatedObjects(std::vector<ObjectPtr>& objects) override;

    /// The tables of the other schema's relation here: the appended ones, else those of the same base name.
    static std::pair<TjzTable*, TjzTable*> targetTables(TjzRelation& source, TjzOldNewObjects* oldNew,
                                                        TjzCustomSchema* target);
    void refreshTables();

private:
    enum Side { parent, parentDisplay, child, childDisplay };
    static QString sideName(Side side);
    TjzField* field(Side side) const;
    void setField(Side side, TjzField* value);
    void setFieldID(Side side, const Variant& value);

    TjzRelationType relationType_ = TjzRelationType::rtPhysical;
    Variant fieldIds_[4];
    mutable TjzField* fields_[4] = {};
    Variant queryId_;
    Variant formId_;
    TjzActionType actionType_ = TjzActionType::atQuery;
    Variant moduleId_;
    bool visible_ = false;
    bool linked_ = false;
    TjzRelationRole deleteRole_ = TjzRelationRole::drRestrict;
    TjzRelationRole updateRole_ = TjzRelationRole::drRestrict;
};

class TjzRelations : public TjzSystemObjects {
public:
    static const ClassDescriptor& staticDescriptor();
    const ClassDescriptor& descriptor() const override { return staticDescriptor(); }
    TjzRelation* GetItem(int index) override { return static_cast<TjzRelation*>(TjzObjects::GetItem(index)); }
    /// The owner when it is a table, the owner's table when it is a field.
    TjzTable* PrimaryTable() const;
    int GetRelationCountByField(const TjzField& field);
    TjzRelation* GetRelationsByField(const TjzField& field);
    /// Appends every relation whose parent or child field is the field; their number.
    int GetRelationsByField(const TjzField& field, std::vector<TjzRelation*>& relations);

    ObjectPtr GetNewObject(TjzObjectMode mode) override;
    TjzObject* GetMirrorObject(TjzObject& object) override { return GetItemByBaseName(object.GetBaseName()); }
    void RegisterNames(const RegisterNamesCallback& registerSystem, const RegisterNamesCallback& registerApp) override;
    bool InternalCheckAdd(TjzObject& object) override;
    bool IsFilterValid(TjzObject& object) override;
    void AfterAddToRoot(TjzObject& object) override;
    bool AllowAppendObject(TjzObject& object, TjzOldNewObjects* oldNew, TjzAppendMode mode) override;

protected:
    /// A field's relations, and a table's through its fields, are found by the root's index of field keys.
    std::vector<TjzObject*> EveryItemCandidates(TjzObjects& root) override;
};

} // namespace kivo::schema
