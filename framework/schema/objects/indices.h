#pragma once

#include "framework/schema/objects/system_objects.h"

/// Indices, primary keys and constraints of the dictionary's tables.
namespace kivo::schema {

class TjzTable;
class TjzField;
class TjzIndex;

/// One indexed field with its sort order; its field is resolved on first use.
class TjzIndexField {
public:
    TjzIndexField(const TjzIndex* index, Variant fieldId, TjzSortOrder order)
        : index_(index), fieldId_(std::move(fieldId)), sortOrder_(order) {}
    const Variant& FieldID() const { return fieldId_; }
    TjzField* Field() const;
    TjzSortOrder SortOrder() const { return sortOrder_; }
    void SetSortOrder(TjzSortOrder value) { sortOrder_ = value; }

private:
    const TjzIndex* index_;
    Variant fieldId_;
    TjzSortOrder sortOrder_;
    mutable TjzField* field_ = nullptr;
};

class TjzIndex : public TjzSystemObject {
public:
    static const ClassDescriptor& staticDescriptor();
    const ClassDescriptor& descriptor() const override { return staticDescriptor(); }

    /// The given table, else the table of the table key, looked up on every read.
    TjzTable* Table() const;
    void SetTable(TjzTable* table) { table_ = table; }
    Variant TableID() const;
    void SetTableID(const Variant& value) { setLoggedKey("TableID", tableId_, value); }
    TjzIndexType IndexType() const { return indexType_; }
    void SetIndexType(TjzIndexType value) { setLoggedEnum("IndexType", indexType_, value); }
    bool Unique() const { return unique_; }
    void SetUnique(bool value) { setLogged("Unique", unique_, value); }
    bool Clustered() const { return clustered_; }
    void SetClustered(bool value) { setLogged("Clustered", clustered_, value); }
    int FillFactor() const { return fillFactor_; }
    void SetFillFactor(int value) { setLogged("FillFactor", fillFactor_, value); }
    /// The fields' base names joined by ","; an unresolved field leaves its place empty.
    QString IndexFieldsString() const;

    int IndexFieldCount() const { return static_cast<int>(indexFields_.size()); }
    const TjzIndexField& GetIndexField(int position) const { return indexFields_.at(position); }
    TjzIndexField& GetIndexField(int position) { return indexFields_.at(position); }
    TjzIndexField* GetIndexField(const QString& baseName);
    int AddIndexField(const Variant& fieldId, TjzSortOrder order);
    int AddIndexField(const TjzField& field, TjzSortOrder order);
    void DeleteIndexField(int position);
    /// Raises "Объект не в режиме редактирования" outside editing.
    void ClearIndexFields();
    bool HasField(const TjzField& field) const;

    void SaveState() override;
    void Post() override;
    void Cancel() override;
    bool GetIsSystem() const override;
    void AssignObject(TjzObject& source, TjzOldNewObjects* oldNew, TjzAppendMode mode,
                      const TjzObjectAssignCheck& check) override;
    void MergeObject(TjzObject& source, TjzOldNewObjects* oldNew, TjzAppendMode mode) override;
    void GetRelatedObjects(std::vector<ObjectPtr>& objects) override;

private:
    TjzTable* table_ = nullptr;
    Variant tableId_ = Variant::null();
    TjzIndexType indexType_ = TjzIndexType::itPrimary;
    int fillFactor_ = 0;
    bool clustered_ = false;
    bool unique_ = false;
    std::vector<TjzIndexField> indexFields_;
    std::vector<TjzIndexField> indexFieldsOldState_;
};

class TjzIndices : public TjzSystemObjects {
public:
    static const ClassDescriptor& staticDescriptor();
    const ClassDescriptor& descriptor() const override { return staticDescriptor(); }
    TjzIndex* GetItem(int index) override { return static_cast<TjzIndex*>(TjzObjects::GetItem(index)); }
    TjzIndex* GetItemByID(const Variant& id) { return static_cast<TjzIndex*>(TjzObjects::GetItemByID(id)); }
    TjzIndex* GetPrimaryKeyIndex();
    void SetIndicesTable(TjzTable* table);
    ObjectPtr GetNewObject(TjzObjectMode mode) override;
    TjzObject* GetMirrorObject(TjzObject& object) override { return GetItemByBaseName(object.GetBaseName()); }
    void RegisterNames(const RegisterNamesCallback& registerSystem, const RegisterNamesCallback& registerApp) override;
    bool InternalCheckAdd(TjzObject& object) override;
};

} // namespace kivo::schema
