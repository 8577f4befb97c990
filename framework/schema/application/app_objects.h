#pragma once

#include "framework/schema/objects/system_objects.h"

/// Objects that applications keep in the dictionary: classifiers' base, calculated fields, filters, styles, style
/// filters, DBMS objects and their bodies, distributions, address elements, search tables and history.
namespace kivo::schema {

class TjzTable;
class TjzField;
class TjzFieldMode;

/// The base of application objects.
class TjzAppObject : public TjzObject {
public:
    static const ClassDescriptor& staticDescriptor();
    const ClassDescriptor& descriptor() const override { return staticDescriptor(); }
    bool GetIsApplication() const override { return true; }

protected:
    void Create(TjzCustomSchema* schema, TjzObjectMode mode) override;
};

/// The base of application collections. They have no counterpart look-up of their own: appended from another schema,
/// their objects are added as new.
class TjzAppObjects : public TjzObjects {
public:
    static const ClassDescriptor& staticDescriptor();
    const ClassDescriptor& descriptor() const override { return staticDescriptor(); }
    TjzObject* GetMirrorObject(TjzObject&) override { return nullptr; }
};

class TjzCalculatedField : public TjzObject {
public:
    static const ClassDescriptor& staticDescriptor();
    const ClassDescriptor& descriptor() const override { return staticDescriptor(); }
    const Variant& TableID() const { return tableId_; }
    void SetTableID(const Variant& value) { logKey("TableID", tableId_, value); }
    const Variant& FieldModeID() const { return fieldModeId_; }
    void SetFieldModeID(const Variant& value) { logKey("FieldModeID", fieldModeId_, value); }
    int DefaultIndex() const { return defaultIndex_; }
    void SetDefaultIndex(int value) { setLogged("DefaultIndex", defaultIndex_, value); }
    const Variant& TemporaryID() const { return temporaryId_; }
    void SetTemporaryID(const Variant& value) { logKey("TemporaryID", temporaryId_, value); }
    const Variant& DBMSObjectID() const { return dbmsObjectId_; }
    void SetDBMSObjectID(const Variant& value) { logKey("DBMSObjectID", dbmsObjectId_, value); }
    TjzCalculatedFieldType CalculateType() const { return calculateType_; }
    void SetCalculateType(TjzCalculatedFieldType value);
    bool Enabled() const { return enabled_; }
    void SetEnabled(bool value) { setLogged("Enabled", enabled_, value); }
    TjzTable* Table() const;
    TjzField* Field() const;
    bool PropertyMayBeGUID(const QString& name) const override { return name == "TemporaryID"; }
    void Post() override;
    void InternalDelete(bool realMode) override;
    /// Makes the temporary field that stands for the column in its table.
    void ProcessField();

protected:
    void Create(TjzCustomSchema* schema, TjzObjectMode mode) override;

private:
    void logKey(const QString& name, Variant& field, const Variant& value) {
        if (field == value)
            return;
        AddModifyProperty(name, field, value);
        field = value;
    }
    Variant tableId_;
    Variant fieldModeId_;
    int defaultIndex_ = 0;
    Variant temporaryId_;
    Variant dbmsObjectId_;
    TjzCalculatedFieldType calculateType_ = TjzCalculatedFieldType::cfDBMSSubQuery;
    bool enabled_ = false;
};

class TjzCalculatedFields : public TjzObjects {
public:
    static const ClassDescriptor& staticDescriptor();
    const ClassDescriptor& descriptor() const override { return staticDescriptor(); }
    TjzCalculatedField* GetCalculatedField(int index) { return static_cast<TjzCalculatedField*>(GetItem(index)); }
    /// The calculated field whose temporary field this is; null when none.
    TjzCalculatedField* GetCalcFieldByField(const TjzField* field);
    /// The SQL of the calculated columns comes from a database provider's handler; without one the text stays.
    void GetCalcFieldSQL(TjzObject*, QString&, bool, const std::function<bool(TjzCalculatedField&)>&) {}
    /// No counterpart: another schema's calculated fields are added as new.
    TjzObject* GetMirrorObject(TjzObject&) override { return nullptr; }
    void AfterAddToRoot(TjzObject& object) override;
    ObjectPtr GetNewObject(TjzObjectMode mode) override;
};

class TjzFilter : public TjzAppObject {
public:
    static const ClassDescriptor& staticDescriptor();
    const ClassDescriptor& descriptor() const override { return staticDescriptor(); }
    TjzFilterType FilterType() const { return filterType_; }
    void SetFilterType(TjzFilterType value) { setLoggedEnum("FilterType", filterType_, value); }
    TjzFilterMode FilterMode() const { return filterMode_; }
    void SetFilterMode(TjzFilterMode value) { setLoggedEnum("FilterMode", filterMode_, value); }
    TjzBlobProperty& FilterBlob() { return filterBlob_; }
    const Variant& ObjectID() const { return objectId_; }
    void SetObjectID(const Variant& value) { setLoggedKey("ObjectID", objectId_, value); }
    const QString& FilterText() const { return filterText_; }
    void SetFilterText(const QString& value) { setLogged("FilterText", filterText_, value); }

private:
    TjzFilterType filterType_ = TjzFilterType::stBlobDXFilter;
    TjzFilterMode filterMode_ = TjzFilterMode::fmTable;
    TjzBlobProperty filterBlob_{this, "FilterBlob"};
    Variant objectId_ = Variant::null();
    QString filterText_;
};

class TjzFilters : public TjzAppObjects {
public:
    static const ClassDescriptor& staticDescriptor();
    const ClassDescriptor& descriptor() const override { return staticDescriptor(); }
    TjzObject* GetMirrorObject(TjzObject& object) override { return GetItemByTitle(object.Title()); }
    ObjectPtr GetNewObject(TjzObjectMode mode) override;
};

/// The blob of a style; it behaves as every blob.
class TjzStyleBlob : public TjzBlobProperty {
public:
    using TjzBlobProperty::TjzBlobProperty;
};

class TjzStyle : public TjzAppObject {
public:
    static const ClassDescriptor& staticDescriptor();
    const ClassDescriptor& descriptor() const override { return staticDescriptor(); }
    TjzStyleType StyleType() const { return styleType_; }
    /// Logged as well, so that a database save sees it.
    void SetStyleType(TjzStyleType value) { setLoggedEnum("StyleType", styleType_, value); }
    TjzBlobProperty& StyleBlob() { return styleBlob_; }

private:
    TjzStyleType styleType_ = TjzStyleType::stBlobDXStyle;
    TjzStyleBlob styleBlob_{this, "StyleBlob"};
};

class TjzStyles : public TjzAppObjects {
public:
    static const ClassDescriptor& staticDescriptor();
    const ClassDescriptor& descriptor() const override { return staticDescriptor(); }
    ObjectPtr GetNewObject(TjzObjectMode mode) override;
};

class TjzStyleFilter : public TjzObject {
public:
    static const ClassDescriptor& staticDescriptor();
    const ClassDescriptor& descriptor() const override { return staticDescriptor(); }
    bool Enabled() const { return enabled_; }
    void SetEnabled(bool value) { setLogged("Enabled", enabled_, value); }
    const Variant& StyleID() const { return styleId_; }
    void SetStyleID(const Variant& value) { logKey("StyleID", styleId_, value); }
    const Variant& FilterID() const { return filterId_; }
    void SetFilterID(const Variant& value) { logKey("FilterID", filterId_, value); }
    bool UseForField() const { return useForField_; }
    void SetUseForField(bool value) { setLogged("UseForField", useForField_, value); }
    const Variant& FieldID() const { return fieldId_; }
    void SetFieldID(const Variant& value) {
        logKey("FieldID", fieldId_, value);
        field_ = nullptr;
        table_ = nullptr;
        fieldLooked_ = false;
    }
    /// Fields that stand for calculated columns have temporary keys.
    bool IsTemporaryField() const { return jzKeyIsTemporary(fieldId_); }
    TjzField* Field() const;
    TjzTable* Table() const;

private:
    mutable TjzField* field_ = nullptr;
    mutable TjzTable* table_ = nullptr;
    mutable bool fieldLooked_ = false;
    void logKey(const QString& name, Variant& field, const Variant& value) {
        if (field == value)
            return;
        AddModifyProperty(name, field, value);
        field = value;
    }
    bool enabled_ = false;
    Variant styleId_;
    Variant filterId_;
    bool useForField_ = false;
    Variant fieldId_;
};

class TjzStyleFilters : public TjzObjects {
public:
    static const ClassDescriptor& staticDescriptor();
    const ClassDescriptor& descriptor() const override { return staticDescriptor(); }
    TjzStyleFilter* GetItems(int index) { return static_cast<TjzStyleFilter*>(GetItem(index)); }
    /// An enabled style filter meant for the field.
    bool HasStyleFieldForField(const TjzField* field);
    /// An enabled style filter on the field's table.
    bool HasStyleForField(const TjzField* field);
    /// Without a database provider's handler the SQL text stays as it is.
    void GetStyleFilterSQL(TjzTable*, QString&, const std::function<bool(TjzStyleFilter&)>&) {}
    TjzObject* GetMirrorObject(TjzObject&) override { return nullptr; }
    ObjectPtr GetNewObject(TjzObjectMode mode) override;
};

class TjzDBMSObject;

/// One text of a DBMS object for one database system.
class TjzDBMSBody : public TjzObject {
public:
    static const ClassDescriptor& staticDescriptor();
    const ClassDescriptor& descriptor() const override { return staticDescriptor(); }
    const Variant& DBMSObjectID() const { return dbmsObjectId_; }
    void SetDBMSObjectID(const Variant& value);
    TjzDBMSType DBMSType() const { return dbmsType_; }
    void SetDBMSType(TjzDBMSType value);
    void setDBMSTypeDirectly(TjzDBMSType value) { dbmsType_ = value; }
    TjzDBMSObjectType DBMSObjectType() const { return dbmsObjectType_; }
    void SetDBMSObjectType(TjzDBMSObjectType value);
    TjzTextBlobProperty& BodyBlob() { return body_; }
    /// The remembered owner, else the object of that key in the root collection of its kind.
    TjzDBMSObject* GetDBMSObject() const;
    void SetDBMSObject(TjzDBMSObject* object);
    QString GetText() const { return body_.Text(); }
    void SetText(const QString& text) { body_.SetText(text); }

private:
    Variant dbmsObjectId_;
    TjzDBMSType dbmsType_ = TjzDBMSType::dbFile;
    TjzDBMSObjectType dbmsObjectType_ = TjzDBMSObjectType::dtQuery;
    TjzTextBlobProperty body_{this, "BodyBlob"};
    mutable TjzDBMSObject* object_ = nullptr;
};

class TjzDBMSBodies : public TjzObjects {
public:
    static const ClassDescriptor& staticDescriptor();
    const ClassDescriptor& descriptor() const override { return staticDescriptor(); }
    TjzDBMSBody* GetDBMSItem(int index) { return static_cast<TjzDBMSBody*>(GetItem(index)); }
    /// The owner, for the bodies of one object; null for the root collection.
    TjzDBMSObject* DBMSObject() const;
    /// The first body for that system; with `autoAdd` one is made when there is none.
    TjzDBMSBody* ItemByDBMSType(TjzDBMSType type, bool autoAdd);
    /// No counterpart: another schema's bodies are added as new.
    TjzObject* GetMirrorObject(TjzObject&) override { return nullptr; }
    bool IsFilterValid(TjzObject& object) override;
    ObjectPtr GetNewObject(TjzObjectMode mode) override;
    void RegisterNames(const RegisterNamesCallback& registerSystem, const RegisterNamesCallback& registerApp) override;
};

/// An object that the database keeps as code: a query, subquery, view, procedure, function, trigger or package, with
/// one body per database system.
class TjzDBMSObject : public TjzObject {
public:
    static const ClassDescriptor& staticDescriptor();
    const ClassDescriptor& descriptor() const override { return staticDescriptor(); }
    /// The kind, by the collection class that names this object class.
    virtual TjzDBMSObjectType GetDBMSObjectType() const;
    TjzDBMSObjectType ObjectType() const { return GetDBMSObjectType(); }
    TjzDBMSBodies& DBMSBodies() const { return *bodies_; }
    /// The body for the system of the schema's database provider; a schema file has none.
    TjzDBMSBody* GetCurrentBody() const;
    TjzDBMSBody* CurrentBody() const { return GetCurrentBody(); }
    TjzDBMSBody* GetUniversalBody() const;
    QString GetText() const;
    void SetText(const QString& text);
    void InitNewCurrentBody();

    void Edit() override;
    void Post() override;
    void Cancel() override;
    void SetID(const Variant& value) override;

protected:
    void Create(TjzCustomSchema* schema, TjzObjectMode mode) override;

private:
    std::shared_ptr<TjzDBMSBodies> bodies_;
};

/// The collections of the kinds; only subqueries name an object class.
class TjzDBMSObjects : public TjzObjects {
public:
    static const ClassDescriptor& staticDescriptor();
    const ClassDescriptor& descriptor() const override { return staticDescriptor(); }
    /// The kind of the collection class: its place in DBMSTypeClassList.
    static std::optional<TjzDBMSObjectType> GetDBMSObjectType(const ClassDescriptor& objectsClass);
    TjzObject* GetMirrorObject(TjzObject& object) override { return GetItemByBaseName(object.GetBaseName()); }
};

/// The collection classes by kind.
const std::array<const ClassDescriptor*, 7>& DBMSTypeClassList();

/// A subquery: based on a table, with the type of its result.
class TjzDBMSSubQuery : public TjzDBMSObject {
public:
    static const ClassDescriptor& staticDescriptor();
    const ClassDescriptor& descriptor() const override { return staticDescriptor(); }
    const Variant& BasementObjectID() const { return basementObjectId_; }
    void SetBasementObjectID(const Variant& value);
    TjzDBMSObjectBasementType BasementType() const { return basementType_; }
    void SetBasementType(TjzDBMSObjectBasementType value);
    TjzDBMSResultType ResultType() const { return resultType_; }
    void SetResultType(TjzDBMSResultType value);
    TjzTable* Table() const;
    void SetTable(const TjzTable& table);

private:
    Variant basementObjectId_;
    TjzDBMSObjectBasementType basementType_ = TjzDBMSObjectBasementType::btTable;
    TjzDBMSResultType resultType_ = TjzDBMSResultType::rtNone;
};

class TjzDBMSSubQueries : public TjzDBMSObjects {
public:
    static const ClassDescriptor& staticDescriptor();
    const ClassDescriptor& descriptor() const override { return staticDescriptor(); }
    void RegisterNames(const RegisterNamesCallback& registerSystem, const RegisterNamesCallback& registerApp) override;
};

class TjzDistributiveVersion : public TjzAppObject {
public:
    static const ClassDescriptor& staticDescriptor();
    const ClassDescriptor& descriptor() const override { return staticDescriptor(); }
    const QString& WhatsNew() const { return whatsNew_; }
    void SetWhatsNew(const QString& value) { setLogged("WhatsNew", whatsNew_, value); }
    const QString& Version() const { return version_; }
    void SetVersion(const QString& value) { setLogged("Version", version_, value); }
    const QString& MinVersion() const { return minVersion_; }
    void SetMinVersion(const QString& value) { setLogged("MinVersion", minVersion_, value); }
    bool Patch() const { return patch_; }
    void SetPatch(bool value) { setLogged("Patch", patch_, value); }
    const QString& Component() const { return component_; }
    void SetComponent(const QString& value) { setLogged("Component", component_, value); }
    int ExeSize() const { return exeSize_; }
    int TxtSize() const { return txtSize_; }

private:
    QString whatsNew_;
    QString version_;
    QString minVersion_;
    bool patch_ = false;
    QString component_;
    int exeSize_ = 0;
    int txtSize_ = 0;
};

class TjzDistributiveVersions : public TjzAppObjects {
public:
    static const ClassDescriptor& staticDescriptor();
    const ClassDescriptor& descriptor() const override { return staticDescriptor(); }
    void RegisterNames(const RegisterNamesCallback& registerSystem, const RegisterNamesCallback& registerApp) override;
};

class TjzAddrElement : public TjzAppObject {
public:
    static const ClassDescriptor& staticDescriptor();
    const ClassDescriptor& descriptor() const override { return staticDescriptor(); }
};

class TjzAddrElements : public TjzAppObjects {
public:
    static const ClassDescriptor& staticDescriptor();
    const ClassDescriptor& descriptor() const override { return staticDescriptor(); }
    void RegisterNames(const RegisterNamesCallback& registerSystem, const RegisterNamesCallback& registerApp) override;
};

class TjzSearchTable : public TjzAppObject {
public:
    static const ClassDescriptor& staticDescriptor();
    const ClassDescriptor& descriptor() const override { return staticDescriptor(); }
    const Variant& TableID() const { return tableId_; }
    /// Logged as well, so that a database save sees it.
    void SetTableID(const Variant& value) { setLoggedKey("TableID", tableId_, value); }

private:
    Variant tableId_;
};

class TjzSearchTables : public TjzAppObjects {
public:
    static const ClassDescriptor& staticDescriptor();
    const ClassDescriptor& descriptor() const override { return staticDescriptor(); }
};

class TjzSearchField : public TjzAppObject {
public:
    static const ClassDescriptor& staticDescriptor();
    const ClassDescriptor& descriptor() const override { return staticDescriptor(); }
    const Variant& FieldID() const { return fieldId_; }
    void SetFieldID(const Variant& value) { setLoggedKey("FieldID", fieldId_, value); }

private:
    Variant fieldId_;
};

class TjzSearchFields : public TjzAppObjects {
public:
    static const ClassDescriptor& staticDescriptor();
    const ClassDescriptor& descriptor() const override { return staticDescriptor(); }
};

class TjzHistory : public TjzAppObject {
public:
    static const ClassDescriptor& staticDescriptor();
    const ClassDescriptor& descriptor() const override { return staticDescriptor(); }
};

class TjzHistories : public TjzAppObjects {
public:
    static const ClassDescriptor& staticDescriptor();
    const ClassDescriptor& descriptor() const override { return staticDescriptor(); }
    void RegisterNames(const RegisterNamesCallback& registerSystem, const RegisterNamesCallback& registerApp) override;
};

} // namespace kivo::schema
