#pragma once

#include "framework/schema/objects/system_objects.h"

/// The tables of a dictionary: one described table of the schema's database or of an outer source.
namespace kivo::schema {

class TjzFields;
class TjzField;
class TjzIndices;
class TjzIndex;
class TjzRelations;
class TjzOuterDataSource;

class TjzTable : public TjzSystemObjectWithGlyph {
public:
    static const ClassDescriptor& staticDescriptor();
    const ClassDescriptor& descriptor() const override { return staticDescriptor(); }

    TjzFields& Fields() const { return *fields_; }
    TjzIndices& Indices() const { return *indices_; }
    TjzRelations& Relations() const { return *relations_; }
    int FieldCount() const;

    QString PackageName() const;
    TjzTableType TableType() const;
    /// Computed once from the base name, or for an outer table from its source and title, then stored.
    QString GetFullName() const;
    void SetFullName(const QString& value);
    bool Logged() const { return logged_; }
    void SetLogged(bool value);
    bool Outer() const { return !outerSourceName_.isEmpty(); }
    /// Writing does nothing: a table is outer by its source name.
    void SetOuter(bool) {}
    const QString& OuterSourceName() const { return outerSourceName_; }
    void SetOuterSourceName(const QString& value);
    TjzOuterDataSource* OuterSource() const;
    bool Graphical() const;
    const Variant& AspectID() const { return aspectId_; }
    void SetAspectID(const Variant& value);
    /// Aspects 1 and 2 are visible.
    bool Visible() const;
    void SetVisible(bool value);
    QString TreeFields() const;
    void SetTreeFields(const QString& value);
    QString DetailFields() const;
    void SetDetailFields(const QString& value);
    QString TreeFieldsSQL() const;
    QString DetailFieldsSQL() const;
    QString ForSelectFields() const { return GetForSelectFieldsEx(false); }
    QString GetForSelectFieldsEx(bool objectFields) const;
    QString KeyFieldNames() const;
    bool NotGenerate() const;
    bool IsTemplate() const;
    TjzTable* IheritedTable() const;
    bool ReadOnly() const { return readOnly_; }
    void SetReadOnly(bool value) { readOnly_ = value; }

    TjzIndex* PrimaryIndex() const;
    TjzField* PrimaryKeyField() const;
    QString PrimaryKeyFieldName() const;
    TjzField* PrimaryGraphicalField() const;
    TjzField* GraphColumn() const { return PrimaryGraphicalField(); }
    bool IsGeometry() const { return PrimaryGraphicalField() != nullptr; }
    bool ContainsData() const;
    /// The table's own field, else the schema's field of a name "table#field".
    TjzField* FieldByBaseName(const QString& baseName) const;
    /// The field of the list's entry; null when it names none.
    TjzField* GetTreeFieldItem(int index) const;
    TjzField* GetDetailFieldItem(int index) const;
    bool GetTreeFieldVisible(const TjzField* field) const;
    bool GetDetailFieldVisible(const TjzField* field) const;
    void SetTreeFieldVisible(const TjzField* field, bool visible);
    void SetDetailFieldVisible(const TjzField* field, bool visible);
    int TreeFieldCount() const { return treeFields_.size(); }
    int DetailFieldCount() const { return detailFields_.size(); }
    bool CheckObjectRight(TjzRightType right);

    void Edit() override;
    void Post() override;
    void Cancel() override;
    void SetBaseName(const QString& value) override;
    void SetID(const Variant& value) override;
    bool GetIsSystem() const override;
    bool CheckObjects(TjzCheckObjectResult& result) override;
    void InternalDelete(bool realMode) override;
    void AssignObject(TjzObject& source, TjzOldNewObjects* oldNew, TjzAppendMode mode,
                      const TjzObjectAssignCheck& check) override;
    bool AllowAssignProperty(const QString& name, Variant& value) override;
    void MergeObject(TjzObject& source, TjzOldNewObjects* oldNew, TjzAppendMode mode) override;
    void ValidatePropertyValue(const QString& name, const Variant& value) override;

protected:
    void Create(TjzCustomSchema* schema, TjzObjectMode mode) override;

private:
    QString listText(QStringList& list, bool normalise) const;
    void normalise(QStringList& list) const;
    void setFieldList(QStringList& list, const QString& propertyName, const QString& value);
    void setFieldVisible(QStringList& list, const QString& propertyName, const TjzField* field, bool visible);
    QString listSQL(const QStringList& list) const;
    void fullNameChanged();
    // The steps of a merge: the table is put in edit at its first change; its fields, then its indices.
    void editForMerge();
    void mergeFields(TjzTable& other, TjzOldNewObjects* oldNew, TjzAppendMode mode);
    void mergeIndices(TjzTable& other, TjzOldNewObjects* oldNew, TjzAppendMode mode);

    bool logged_ = false;
    QString outerSourceName_;
    Variant aspectId_;
    mutable QStringList treeFields_;
    mutable QStringList detailFields_;
    std::shared_ptr<TjzFields> fields_;
    std::shared_ptr<TjzIndices> indices_;
    std::shared_ptr<TjzRelations> relations_;
    mutable QString fullName_;
    bool readOnly_ = false;
};

/// The schema's root collection of tables.
class TjzTables : public TjzSystemObjects {
public:
    static const ClassDescriptor& staticDescriptor();
    const ClassDescriptor& descriptor() const override { return staticDescriptor(); }

    TjzTable* GetItem(int index) override { return static_cast<TjzTable*>(TjzObjects::GetItem(index)); }
    TjzTable* GetItemByID(const Variant& id) { return static_cast<TjzTable*>(TjzObjects::GetItemByID(id)); }
    TjzTable* GetTableByBaseName(const QString& baseName) {
        return static_cast<TjzTable*>(GetItemByBaseName(baseName));
    }
    /// The last of that title, in any letter case.
    TjzTable* GetTableByTitle(const QString& title);
    TjzTable* TableByFullName(const QString& fullName);
    /// A new table "TableN" with its key field "ID" and its primary index, not yet added.
    ObjectPtr GetNewTemplate(TjzObjectMode mode) override;
    /// By title, or base name without one.
    void SortTables();
    /// A table's full name may have changed: the index of full names is rebuilt on the next look-up.
    void fullNamesChanged() { fullNamesCount_ = -1; }

    void RegisterNames(const RegisterNamesCallback& registerSystem, const RegisterNamesCallback& registerApp) override;
    bool InternalCheckAdd(TjzObject& object) override;
    TjzObject* GetMirrorObject(TjzObject& object) override;
    void DoAfterLoad() override;

private:
    /// Full names in upper case, the first table of each: rights and look-ups ask by full name for every object.
    QHash<QString, std::weak_ptr<TjzCustomObject>> fullNames_;
    int fullNamesCount_ = -1;
};

} // namespace kivo::schema
