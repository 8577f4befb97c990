#pragma once

#include "framework/database/commands.h"
#include "framework/schema/core/object.h"
#include "framework/schema/core/provider.h"

#include <QDateTime>

/// The handlers that keep a dictionary's collections in the metadata tables of a database: an object's properties
/// as column elements, the INSERT, UPDATE and DELETE of its row, and the walk of an object or a collection, with its
/// child collections, into a script.
namespace kivo::db {

/// The database system whose SQL value texts are written by default: that of the provider that connected last.
/// Handlers write for their own provider's system instead (see TjzSQLDBCustomHandler::SQLDBMSType).
schema::TjzDBMSType& DBMSType();

/// A GUID as SQL text, without quotes: 32 digits for Oracle, the 36 characters of the text form for MS SQL,
/// PostgreSQL and SQLite, empty for the others.
QString jzGUIDStrToSQL(const QString& guid, schema::TjzDBMSType dbms);
QString jzGUIDStrToSQL(const QString& guid);
/// A date-time as an SQL expression; "Null" for the zero date-time. The separators are fixed, whatever the
/// process's settings.
QString DateTimeToSQLStr(const QDateTime& value, schema::TjzDBMSType dbms);
QString DateTimeToSQLStr(const QDateTime& value);
/// A number as SQL text: a point before the fraction, never the process's separator.
QString FloatToSQLStr(double value);

class TjzDBCustomHandler;
class TjzDBCustomProvider;

/// One property of one object mapped to one column.
class TDBFieldElement {
public:
    TDBFieldElement(schema::TjzObject* object, QString propertyName, QString fieldName)
        : object_(object), propertyName_(std::move(propertyName)), fieldName_(std::move(fieldName)) {}

    schema::TjzObject* JzObject() const { return object_; }
    const QString& PropertyName() const { return propertyName_; }
    void SetPropertyName(const QString& value) { propertyName_ = value; }
    const QString& FieldName() const { return fieldName_; }
    void SetFieldName(const QString& value) { fieldName_ = value; }
    bool IsParametr() const { return isParametr_; }
    void SetIsParametr(bool value) { isParametr_ = value; }
    schema::TjzDBFieldElementType ElementType() const { return elementType_; }
    void SetElementType(schema::TjzDBFieldElementType value) { elementType_ = value; }
    const Variant& Value() const { return value_; }
    void SetValue(const Variant& value) { value_ = value; }
    /// The blob of an object-valued property, else null.
    StreamProperty* PropertyObject() const { return propertyObject_; }
    void SetPropertyObject(StreamProperty* value) { propertyObject_ = value; }

private:
    schema::TjzObject* object_;
    QString propertyName_;
    QString fieldName_;
    bool isParametr_ = false;
    schema::TjzDBFieldElementType elementType_ = schema::TjzDBFieldElementType::dbtInteger;
    Variant value_;
    StreamProperty* propertyObject_ = nullptr;
};

/// The elements of one statement, in order; the handler names their columns and may adjust each.
class TDBFieldElements {
public:
    explicit TDBFieldElements(TjzDBCustomHandler& owner) : owner_(owner) {}

    TDBFieldElement& Add(schema::TjzObject* object, const QString& propertyName, const QString& fieldName);
    /// The object's published properties of the comma-separated list, skipping names it lacks.
    void LoadElements(schema::TjzObject& object, const QString& properties);
    int Count() const { return static_cast<int>(items_.size()); }
    TDBFieldElement& GetItem(int index) const { return *items_.at(index); }
    void Delete(int index) { items_.erase(items_.begin() + index); }
    /// In any letter case; null when none.
    TDBFieldElement* GetItemByPropertyName(const QString& propertyName) const;
    void Clear() { items_.clear(); }

private:
    TjzDBCustomHandler& owner_;
    std::vector<std::unique_ptr<TDBFieldElement>> items_;
};

/// The handler base of database providers.
class TjzDBCustomHandler : public schema::TjzCustomHandler {
public:
    static const ClassDescriptor& staticDescriptor();
    const ClassDescriptor& descriptor() const override { return staticDescriptor(); }

    /// Called for every element right after it is loaded; descendants change its kind, value or column.
    virtual void ReplaceSQLValue(TDBFieldElement& element) { (void)element; }
    TjzDBCustomProvider& GetProvider() const;
};

/// The base of the SQL handlers: statement templates filled from elements, the metadata walk of a save and the
/// database system's own statements for an object. Templates, table and property lists come from descendants.
class TjzSQLDBCustomHandler : public TjzDBCustomHandler {
public:
    static const ClassDescriptor& staticDescriptor();
    const ClassDescriptor& descriptor() const override { return staticDescriptor(); }

    /// Refreshes the handler's cache; it reads no rows itself.
    void Load(schema::TjzObjects& objects) override;
    /// Writes the object's or the collection's statements into the provider's script.
    void Save(schema::TjzObjects& objects) override;
    void Save(schema::TjzObject& object, bool recursive) override;

    /// The item class the handler serves; the class's registration by default.
    virtual const ClassDescriptor* ServedObjectClass() const { return GetObjectClass(); }
    virtual void DoConnect() {}
    virtual void DoDisConnect() {}
    /// "%s" texts of one statement on the collection's metadata table.
    virtual QString GetInsertSQLTemplate() const { return {}; }
    virtual QString GetBaseNameForSQL(const QString& name) const { return name; }
    virtual QString GetKeyBaseNameForSQL(const QString& name) const { return name; }
    virtual QString GetUpdateSQLTemplate() const { return {}; }
    virtual QString GetDeleteSQLTemplate() const { return {}; }
    virtual QString GetKeyField() const { return {}; }
    /// The properties the executed statement writes, separated by commas.
    virtual QString GetPropertiesCommand() const { return {}; }
    /// The properties the visible form of the statement writes.
    virtual QString GetPropertiesSQL() const { return {}; }
    virtual bool AllowInsertPropertySQL(const TDBFieldElement& element) const {
        (void)element;
        return true;
    }
    virtual bool AllowUpdatePropertySQL(const TDBFieldElement& element) const {
        (void)element;
        return true;
    }
    virtual void InternalPrepareInsertElements(schema::TjzObject& object, TDBFieldElements& elements) {
        (void)object;
        (void)elements;
    }
    virtual void InternalPrepareUpdateElements(schema::TjzObject& object, TDBFieldElements& elements) {
        (void)object;
        (void)elements;
    }
    /// Statements of an object or a collection into the script: inserts of new objects, updates of changed ones,
    /// deletes of deleted ones, and with the physical save mode the database objects too. A failure of one object
    /// is reported in the script's errors and the walk goes on; the save then fails (see TjzDBCustomProvider).
    virtual void DoSaveMeta(schema::TjzCustomObject& object, schema::TjzCustomObject* parent,
                            TjzDBCustomCommands& script, bool recursive);
    virtual void BeforeSaveMeta(schema::TjzObjects& objects, TjzDBCustomCommands& script) {
        (void)objects;
        (void)script;
    }
    virtual void AfterSaveMeta(schema::TjzObject& object, TjzDBCustomCommands& script) {
        (void)object;
        (void)script;
    }
    virtual void AfterSaveMeta(schema::TjzObjects& objects, TjzDBCustomCommands& script) {
        (void)objects;
        (void)script;
    }
    virtual void DoUpdateMeta(schema::TjzObject& object, TjzDBCustomCommands& script);
    virtual void DoInsertMeta(schema::TjzObject& object, TjzDBCustomCommands& script);
    virtual void DoDeleteMeta(schema::TjzCustomObject& object, TjzDBCustomCommands& script);
    virtual void DoFullDeleteMeta(schema::TjzObjects& objects, TjzDBCustomCommands& script);
    virtual void DoFullUpdateMeta(schema::TjzObjects& objects, TjzDBCustomCommands& script);
    virtual void ModifySQL(schema::TjzObject& object, TjzDBCustomCommands& script);
    /// The database system's statements that create, drop or bring up to date the object itself.
    virtual void NewSQL(schema::TjzObject& object, TjzDBCustomCommands& script);
    virtual void NewSQL(schema::TjzObjects& objects, TjzDBCustomCommands& script);
    virtual void DeleteSQL(schema::TjzObject& object, TjzDBCustomCommands& script);
    virtual void AnalizeSQL(schema::TjzObject& object, TjzDBCustomCommands& script, bool recursive);
    /// The database system's statements of an object or a collection (and, recursively, its child collections).
    virtual void SQL(schema::TjzCustomObject* object, TjzDBCustomCommands& script);
    virtual void AfterSQL(schema::TjzCustomObject& object, TjzDBCustomCommands& script) {
        (void)object;
        (void)script;
    }
    /// The text of a fresh script with the database system's statements.
    virtual QString SQL(schema::TjzCustomObject& object, bool recursive);
    /// The text of a fresh script with the metadata statements; child collections are not visited.
    virtual QString SaveSQL(schema::TjzCustomObject& object, bool recursive);

    /// With a command the executed statement, its object values bound on it; without one the visible form.
    QString PrepareInsertSQL(schema::TjzObject& object, const QString& properties, bool appendTerminator,
                             TjzDBCustomCommand* command);
    QString PrepareUpdateSQL(schema::TjzObject& object, const QString& properties, bool appendTerminator,
                             TjzDBCustomCommand* command);
    QString PrepareDeleteSQL(schema::TjzObject& object, bool appendTerminator, TjzDBCustomCommand* command);
    void SetGlyphParameter(TjzDBCustomCommand& command, const QString& name, const QByteArray& bitmap);
    void SetStreamParameter(TjzDBCustomCommand& command, const QString& name, const QByteArray& stream);
    void SetTextParameter(TjzDBCustomCommand& command, const QString& name, const QString& text);
    TjzDBCustomProvider& GetOwner() const { return GetProvider(); }

    /// The database system the handler writes for: its own provider's.
    schema::TjzDBMSType SQLDBMSType() const;
    /// An element's value as SQL text; `key` writes integers as they are and quotes every other key.
    QString ValueText(const TDBFieldElement& element, TjzDBCustomCommand* command) const;
    QString KeyText(const Variant& key) const;

private:
    void saveObjectMeta(schema::TjzObject& object, TjzDBCustomCommands& script);
    void sqlOfObject(schema::TjzObject& object, TjzDBCustomCommands& script);
};

} // namespace kivo::db
