#pragma once

#include "framework/schema/objects/system_objects.h"

/// The fields of the dictionary's tables. The schema holds all of them in one root collection; a table sees its own
/// through a view filtered by its key.
namespace kivo::schema {

class TjzTable;
class TjzFieldMode;
class TjzRelations;
class TjzIndex;

class TjzField : public TjzSystemObjectWithGlyph {
public:
    static const ClassDescriptor& staticDescriptor();
    const ClassDescriptor& descriptor() const override { return staticDescriptor(); }

    QString BaseNameSQL() const { return GetBaseName(); }
    /// The remembered table, else the table of the field's table key, which is then remembered.
    TjzTable* Table() const;
    void SetCachedTable(TjzTable* table) { table_ = table; }
    TjzFieldDataType DataType() const { return dataType_; }
    /// A new type sets the length that goes with it.
    void SetDataType(TjzFieldDataType value);
    const Variant& FieldModeID() const { return fieldModeId_; }
    void SetFieldModeID(const Variant& value);
    /// Looked up once by the key, then kept.
    TjzFieldMode* GetFieldMode() const;
    TjzFieldMode* FieldMode() const { return GetFieldMode(); }
    void SetFieldMode(TjzFieldMode* mode);
    const QString& Formula() const { return formula_; }
    void SetFormula(const QString& value);
    const QString& DefaultValue() const { return defaultValue_; }
    void SetDefaultValue(const QString& value);
    int Precision() const { return precision_; }
    void SetPrecision(int value);
    /// A decimal field without a scale has its length as scale.
    int Scale() const;
    void SetScale(int value);
    int Length() const { return length_; }
    void SetLength(int value);
    bool Allownull() const { return allownull_; }
    void SetAllownull(bool value);
    int FieldProperties() const { return fieldProperties_; }
    void SetFieldProperties(int value);
    bool PropertyExists(int bits) const { return (fieldProperties_ & bits) == bits; }
    const Variant& TableID() const;
    void SetTableID(const Variant& value);
    TjzFieldGeometryType GeometryType() const;
    /// Made on first use: most fields take part in no relation, and a view for each of them would be most of the
    /// field's memory.
    TjzRelations& Relations() const;
    /// Refreshes the view of the field's relations when it was made; one made later reads the root afresh anyway.
    void RefreshRelations();
    bool KeyField() const;
    bool IsLookup() const;
    int IndexCount() const;
    TjzIndex* GetIndex(int index) const;

    void DoAfterLoad() override;
    void Edit() override;
    void Post() override;
    void SetBaseName(const QString& value) override;
    bool GetIsSystem() const override;
    bool CheckObjects(TjzCheckObjectResult& result) override;
    void InternalDelete(bool realMode) override;
    void AssignObject(TjzObject& source, TjzOldNewObjects* oldNew, TjzAppendMode mode,
                      const TjzObjectAssignCheck& check) override;
    bool AllowAssignProperty(const QString& name, Variant& value) override;
    void MergeObject(TjzObject& source, TjzOldNewObjects* oldNew, TjzAppendMode mode) override;
    void GetRelatedObjects(std::vector<ObjectPtr>& objects) override;
    void ValidatePropertyValue(const QString& name, const Variant& value) override;
    QString GetKeyObjectName() const override;
    QString GetKeyObjectTitle() const override;

protected:
    void Create(TjzCustomSchema* schema, TjzObjectMode mode) override;

private:
    mutable Variant tableId_;
    TjzFieldDataType dataType_ = TjzFieldDataType::fdInteger;
    Variant fieldModeId_ = 0;
    mutable TjzFieldMode* fieldMode_ = nullptr;
    mutable bool fieldModeReady_ = false;
    QString formula_;
    QString defaultValue_;
    int precision_ = 0;
    int scale_ = 0;
    int length_ = 0;
    bool allownull_ = false;
    int fieldProperties_ = 0;
    /// The mode the field was made in, which its view of relations takes whenever it is made.
    TjzObjectMode relationsMode_ = TjzObjectMode::omPersistent;
    mutable std::shared_ptr<TjzRelations> relations_;
    mutable TjzTable* table_ = nullptr;
};

class TjzFields : public TjzSystemObjects {
public:
    static const ClassDescriptor& staticDescriptor();
    const ClassDescriptor& descriptor() const override { return staticDescriptor(); }

    TjzField* GetItem(int index) override { return static_cast<TjzField*>(TjzObjects::GetItem(index)); }
    TjzField* GetItemField(int index) { return GetItem(index); }
    TjzField* GetItemByID(const Variant& id) { return static_cast<TjzField*>(TjzObjects::GetItemByID(id)); }
    TjzField* FieldByBaseName(const QString& baseName) { return static_cast<TjzField*>(GetItemByBaseName(baseName)); }
    bool HasField(const QString& baseName) { return FieldByBaseName(baseName) != nullptr; }
    bool HasFieldDataType(TjzFieldDataType type);
    TjzField* GetGUIDField();
    /// The owning table; null for the root collection.
    TjzTable* Table() const;
    void SetFieldsTable(TjzTable* table);
    void SetIDSubElements(const Variant& id);
    void GetAliases(QStringList& names) override;
    /// By field mode title, title or base name.
    void SortFields();

    void Add(TjzObject& object) override;
    void Delete(TjzObject& object) override;
    using TjzObjects::Delete;
    void RegisterNames(const RegisterNamesCallback& registerSystem, const RegisterNamesCallback& registerApp) override;
    bool InternalCheckAdd(TjzObject& object) override;
    bool IsFilterValid(TjzObject& object) override;
    TjzObject* GetMirrorObject(TjzObject& object) override;
    void DoAfterLoad() override;
    Variant GetNewID(TjzObjectMode mode) override;
    ObjectPtr GetNewObject(TjzObjectMode mode) override;

protected:
    const char* ViewFilterProperty() const override { return "TableID"; }
};

} // namespace kivo::schema
