#include "framework/database/provider.h"

#include "framework/core/parameters.h"
#include "framework/core/quoting.h"
#include "framework/core/text.h"
#include "framework/database/generate.h"
#include "framework/database/metadata.h"
#include "framework/database/sql_data_manager.h"
#include "framework/database/update.h"
#include "framework/schema/application/klasses.h"
#include "framework/schema/core/collection.h"
#include "framework/schema/files/hex_coding.h"
#include "framework/schema/files/xml_provider.h"
#include "framework/schema/objects/fields.h"
#include "framework/schema/objects/indices.h"
#include "framework/schema/objects/relations.h"
#include "framework/schema/objects/rights.h"
#include "framework/schema/objects/schema.h"
#include "framework/schema/objects/system_objects.h"
#include "framework/schema/objects/tables.h"

#include <QSqlError>
#include <QSqlQuery>

namespace kivo::db {

using namespace kivo::schema;

// Commands.

void TjzKivoSQLCommand::SetCommandSQL(const QString& text) {
    TjzDBCustomCommand::SetCommandSQL(text);
    sql_ = text;
}

bool TjzKivoSQLCommand::Execute(bool async) {
    TjzDBCustomCommand::Execute(async);
    if (ElementType() == TjzDBCommandElementType::cetComment) {
        ExecuteComplite();
        return true;
    }
    auto* provider = dynamic_cast<TjzKivoSQLProvider*>(Provider());
    SetLastError({});
    bool ok = false;
    try {
        Connection& connection = provider->connection();
        if (keyCheck_) {
            if (const QStringList conflicts = keyConflicts(connection, *keyCheck_); !conflicts.isEmpty()) {
                SetLastError(conflicts.join('\n'));
                ExecuteComplite();
                if (RaizeError())
                    throw EgxException(LastError());
                return false;
            }
        }
        QSqlQuery query(connection.database());
        if (values_.isEmpty()) {
            ok = query.exec(sql_);
        } else {
            ok = query.prepare(sql_);
            for (auto it = values_.cbegin(); ok && it != values_.cend(); ++it)
                query.bindValue(it.key(), it.value());
            ok = ok && query.exec();
        }
        if (!ok)
            SetLastError(statementFailure(query.lastError(), sql_));
    } catch (const EgxException& error) {
        SetLastError(error.message());
    }
    ExecuteComplite();
    if (!ok && RaizeError())
        throw EgxException(LastError());
    return ok;
}

std::unique_ptr<TjzDBCustomCommand> TjzKivoSQLCommands::GetCommandClass(TjzDBCustomHandler* handler,
                                                                        const TjzCustomObjectArray& objects,
                                                                        TjzDBCommandElementType elementType) {
    return std::make_unique<TjzKivoSQLCommand>(Provider(), handler, objects, elementType);
}

// Handlers.

const ClassDescriptor& TjzKivoSQLHandler::staticDescriptor() {
    static const ClassDescriptor descriptor("TjzKivoSQLHandler", &TjzSQLDBCustomHandler::staticDescriptor(),
                                            factoryOf<TjzKivoSQLHandler>, {}, HandlerClassInfo{});
    return descriptor;
}

std::unique_ptr<TjzKivoSQLHandler> TjzKivoSQLHandler::make(TjzKivoSQLProvider& provider,
                                                           const ClassDescriptor& itemClass,
                                                           const ClassDescriptor& objectsClass) {
    std::unique_ptr<TjzKivoSQLHandler> handler = itemClass.isExactly(TjzUser::staticDescriptor())
                                                     ? std::make_unique<TjzKivoSQLUserHandler>()
                                                     : std::make_unique<TjzKivoSQLHandler>();
    handler->itemClass_ = &itemClass;
    handler->objectsClass_ = &objectsClass;
    QStringList names;
    for (const Property* property : metadataProperties(itemClass))
        names << property->name;
    handler->properties_ = names.join(',');
    handler->Create(provider);
    handler->RefreshReplaceProperties();
    return handler;
}

TjzKivoSQLProvider& TjzKivoSQLHandler::kivoProvider() const {
    return dynamic_cast<TjzKivoSQLProvider&>(Provider());
}

QString TjzKivoSQLHandler::GetSectionName() const {
    return metadataTableOf(*itemClass_);
}

void TjzKivoSQLHandler::RefreshReplaceProperties() {
    TjzSQLDBCustomHandler::RefreshReplaceProperties();
    if (!itemClass_)
        return;
    for (const Property* property : metadataProperties(*itemClass_))
        if (const QString column = metadataColumn(*itemClass_, *property); column != property->name)
            SetRepaceProperty(property->name, column);
}

void TjzKivoSQLHandler::Load(TjzObjects& objects) {
    TjzSQLDBCustomHandler::Load(objects);
    loadCollection(kivoProvider().connection(), objects);
}

void TjzKivoSQLHandler::ReplaceSQLValue(TDBFieldElement& element) {
    TjzObject* object = element.JzObject();
    const Property* property = object ? object->PropertyByName(element.PropertyName()) : nullptr;
    if (!property || element.ElementType() == TjzDBFieldElementType::dbtObject)
        return;
    // Rows hold the schema file's forms (enumerations by name, keys and dates as the file writes them), so that a
    // row written here and one written by a generation read back alike.
    const bool null = property->name != QLatin1String("Name") && property->get(*object).isNull();
    element.SetElementType(TjzDBFieldElementType::dbtString);
    element.SetValue(null ? Variant::null() : Variant(metadataStoredText(*object, *property)));
}

void TjzKivoSQLHandler::InternalPrepareInsertElements(TjzObject& object, TDBFieldElements& elements) {
    TDBFieldElement& sequence = elements.Add(&object, "SEQ_NO", "SEQ_NO");
    sequence.SetElementType(TjzDBFieldElementType::dbtInteger);
    const QString table = physicalName(GetSectionName());
    sequence.SetValue(Format("(SELECT COALESCE(MAX(SEQ_NO), 0) + 1 FROM %s)", table));
}

void TjzKivoSQLHandler::addStatements(TjzDBCustomCommands& script, TjzObject& object, const QStringList& statements,
                                      TjzDBCommandStageType stage) {
    for (const QString& statement : statements) {
        TjzDBCustomCommand& command = script.Add(this, {&object}, stage, TjzDBCommandElementType::cetCommand);
        command.SetCommandSQL(statement);
    }
}

QString TjzKivoSQLHandler::rowCondition(TjzObject& object, bool before) const {
    QStringList terms;
    for (const Property* property : metadataProperties(*itemClass_)) {
        if (property->holdsStream())
            continue;
        QString text = metadataStoredText(object, *property);
        bool null = property->name != QLatin1String("Name") && property->get(object).isNull();
        if (const TjzModifyPropertyElement* state = object.PropertyState(property->name); before && state) {
            null = state->OldValue.isNothing();
            text = null ? QString() : storedText(*property, state->OldValue);
        }
        const QString column = metadataColumn(*itemClass_, *property);
        terms << (null ? column + " IS NULL" : column + " = " + sqlString(text));
    }
    return terms.join(" AND ");
}

void TjzKivoSQLHandler::linkStatements(TjzObject& object, TjzDBCustomCommands& script, bool deleted) {
    if (auto* index = dynamic_cast<TjzIndex*>(&object)) {
        QStringList statements = indexLinkStatements(*index);
        if (deleted)
            statements = statements.mid(0, 1);
        addStatements(script, object, statements, TjzDBCommandStageType::cstMetaData);
    } else if (auto* klass = dynamic_cast<TjzKlass*>(&object)) {
        addStatements(script, object, klassElementStatements(*klass, !deleted), TjzDBCommandStageType::cstMetaData);
    }
}

void TjzKivoSQLHandler::DoInsertMeta(TjzObject& object, TjzDBCustomCommands& script) {
    TjzSQLDBCustomHandler::DoInsertMeta(object, script);
    linkStatements(object, script, false);
}

void TjzKivoSQLHandler::DoUpdateMeta(TjzObject& object, TjzDBCustomCommands& script) {
    if (object.PropertyExist("ID")) {
        TjzSQLDBCustomHandler::DoUpdateMeta(object, script);
    } else {
        // A row without a key of its own is found by what it held and written anew.
        addStatements(script, object,
                      {Format("DELETE FROM %s WHERE %s", physicalName(GetSectionName()), rowCondition(object, true))},
                      TjzDBCommandStageType::cstMetaData);
        TjzSQLDBCustomHandler::DoInsertMeta(object, script);
    }
    linkStatements(object, script, false);
}

void TjzKivoSQLHandler::DoDeleteMeta(TjzCustomObject& object, TjzDBCustomCommands& script) {
    auto* single = dynamic_cast<TjzObject*>(&object);
    if (!single)
        return;
    if (single->PropertyExist("ID"))
        TjzSQLDBCustomHandler::DoDeleteMeta(object, script);
    else
        addStatements(script, *single,
                      {Format("DELETE FROM %s WHERE %s", physicalName(GetSectionName()), rowCondition(*single, true))});
    linkStatements(*single, script, true);
}

void TjzKivoSQLHandler::DoFullDeleteMeta(TjzObjects& objects, TjzDBCustomCommands& script) {
    (void)objects;
    TjzDBCustomCommand& command =
        script.Add(this, {}, TjzDBCommandStageType::cstMetaData, TjzDBCommandElementType::cetCommand);
    command.SetCommandSQL("DELETE FROM " + physicalName(GetSectionName()));
}

void TjzKivoSQLHandler::DoFullUpdateMeta(TjzObjects& objects, TjzDBCustomCommands& script) {
    DoFullDeleteMeta(objects, script);
    for (int i = 0; i < objects.GetCount(); ++i)
        if (TjzObject* object = objects.GetItem(i); object && object->ObjectMode() == TjzObjectMode::omPersistent)
            DoInsertMeta(*object, script);
}

void TjzKivoSQLHandler::ModifySQL(TjzObject& object, TjzDBCustomCommands& script) {
    AnalizeSQL(object, script, false);
}

void TjzKivoSQLHandler::rebuildTable(TjzTable& table, TjzDBCustomCommands& script, TjzObject& cause, bool keyMoved) {
    QStringList kept;
    for (int i = 0; i < table.Fields().GetCount(); ++i)
        if (auto* field = static_cast<TjzField*>(table.Fields().GetItem(i)); field && !field->NewObject())
            kept << physicalName(field->GetBaseName());
    QStringList statements = rebuildTableStatements(table, kept);
    if (const TjzIndex* primary = primaryKeyOf(table); keyMoved && primary) {
        // The rows are met with the new key before they are copied; a field new to the table holds nothing yet.
        QStringList values;
        for (int i = 0; i < primary->IndexFieldCount(); ++i)
            if (const TjzField* field = primary->GetIndexField(i).Field())
                values << (field->NewObject() ? QString("NULL") : physicalName(field->GetBaseName()));
        addStatements(script, cause, statements.mid(0, 1));
        addKeyStatement(script, cause, statements.value(1), keyCheckOf(*primary, values));
        statements = statements.mid(2);
    }
    addStatements(script, cause, statements);
    // The new table holds every field as the dictionary has it now: nothing more is to be done for them.
    script.DataAppliedObjects().AddAppliedObject(table);
    script.DataAppliedObjects().AddAppliedObject(table.Fields());
}

void TjzKivoSQLHandler::addKeyStatement(TjzDBCustomCommands& script, TjzObject& object, const QString& statement,
                                        const KeyCheck& check) {
    TjzDBCustomCommand& command =
        script.Add(this, {&object}, TjzDBCommandStageType::cstObject, TjzDBCommandElementType::cetCommand);
    command.SetCommandSQL(statement);
    if (auto* own = dynamic_cast<TjzKivoSQLCommand*>(&command))
        own->SetKeyCheck(check);
}

void TjzKivoSQLHandler::movePrimaryKey(TjzTable& table, TjzDBCustomCommands& script, TjzObject& cause) {
    if (!isGenerated(table) || table.NewObject() || script.DataAppliedObjects().ObjectApplied(table) ||
        script.DataAppliedObjects().ObjectApplied(table.Indices()))
        return;
    if (kivoProvider().dbms() == Dbms::SQLite) {
        rebuildTable(table, script, cause, true);
        return;
    }
    script.DataAppliedObjects().AddAppliedObject(table.Indices());
    addStatements(script, cause, {dropPrimaryKey(physicalName(table.GetBaseName()))});
    if (const TjzIndex* primary = primaryKeyOf(table))
        addKeyStatement(script, cause, addPrimaryKey(table, *primary), keyCheckOf(*primary));
}

void TjzKivoSQLHandler::NewSQL(TjzObject& object, TjzDBCustomCommands& script) {
    const Dbms dbms = kivoProvider().dbms();
    if (auto* table = dynamic_cast<TjzTable*>(&object)) {
        if (!isGenerated(*table))
            return;
        QStringList statements = createTable(*table, dbms);
        for (int j = 0; j < table->Indices().GetCount(); ++j)
            if (const auto* index = static_cast<const TjzIndex*>(table->Indices().GetItem(j));
                index && index->IndexType() != TjzIndexType::itPrimary &&
                index->IndexType() != TjzIndexType::itSpatial && index->IndexFieldCount() > 0)
                statements << createIndex(*index);
        addStatements(script, object, statements);
        script.DataAppliedObjects().AddAppliedObject(table->Fields());
        script.DataAppliedObjects().AddAppliedObject(table->Indices());
    } else if (auto* relation = dynamic_cast<TjzRelation*>(&object)) {
        if (isForeignKey(*relation) && dbms == Dbms::PostgreSQL)
            addStatements(script, object, {addForeignKey(*relation, dbms)});
    } else if (auto* index = dynamic_cast<TjzIndex*>(&object)) {
        if (index->IndexType() != TjzIndexType::itPrimary && index->IndexType() != TjzIndexType::itSpatial &&
            index->IndexFieldCount() > 0 && index->Table() && isGenerated(*index->Table())) {
            if (index->Unique())
                addKeyStatement(script, object, createIndex(*index), keyCheckOf(*index));
            else
                addStatements(script, object, {createIndex(*index)});
        }
    }
}

void TjzKivoSQLHandler::AnalizeSQL(TjzObject& object, TjzDBCustomCommands& script, bool recursive) {
    (void)recursive;
    const Dbms dbms = kivoProvider().dbms();
    if (object.NewObject())
        addStatements(script, object, grantStatements(object, false, dbms), TjzDBCommandStageType::cstGrant);
    if (auto* table = dynamic_cast<TjzTable*>(&object)) {
        if (table->NewObject())
            NewSQL(object, script);
    } else if (auto* field = dynamic_cast<TjzField*>(&object)) {
        TjzTable* table = field->Table();
        if (!table || !isGenerated(*table) || table->NewObject() || script.DataAppliedObjects().ObjectApplied(*table))
            return;
        const QString name = physicalName(table->GetBaseName());
        if (field->NewObject()) {
            addStatements(script, object,
                          {Format("ALTER TABLE %s ADD COLUMN %s", name, columnDefinition(*field, dbms))});
        } else if (field->PropertyIsModify("DataType") || field->PropertyIsModify("Length") ||
                   field->PropertyIsModify("Precision") || field->PropertyIsModify("Scale") ||
                   field->PropertyIsModify("Allownull")) {
            if (dbms == Dbms::SQLite)
                rebuildTable(*table, script, object);
            else
                addStatements(script, object,
                              {Format("ALTER TABLE %s ALTER COLUMN %s TYPE %s", name,
                                      physicalName(field->GetBaseName()), columnType(*field, dbms)),
                               Format("ALTER TABLE %s ALTER COLUMN %s %s NOT NULL", name,
                                      physicalName(field->GetBaseName()), field->Allownull() ? "DROP" : "SET")});
        }
    } else if (auto* relation = dynamic_cast<TjzRelation*>(&object)) {
        if (!relation->NewObject() || !isForeignKey(*relation))
            return;
        TjzTable* child = relation->ChildTable();
        if (child->NewObject() || script.DataAppliedObjects().ObjectApplied(*child))
            return;
        if (dbms == Dbms::SQLite)
            rebuildTable(*child, script, object);
        else
            NewSQL(object, script);
    } else if (auto* index = dynamic_cast<TjzIndex*>(&object)) {
        TjzTable* table = index->Table();
        if (!table || table->NewObject() || script.DataAppliedObjects().ObjectApplied(*table))
            return;
        // A primary key, or an index that may have been one, is the table's constraint: it moves as a whole.
        if (index->IndexType() == TjzIndexType::itPrimary ||
            (!index->NewObject() && index->PropertyIsModify("IndexType"))) {
            movePrimaryKey(*table, script, object);
            if (script.DataAppliedObjects().ObjectApplied(*table) || index->IndexType() == TjzIndexType::itPrimary)
                return;
        }
        if (index->NewObject()) {
            NewSQL(object, script);
        } else if (index->IndexType() != TjzIndexType::itSpatial) {
            // The index goes under the name the server has it by.
            const TjzModifyPropertyElement* renamed = index->PropertyState("BaseName");
            const QString former =
                renamed && isSqlName(V2S(renamed->OldValue)) ? V2S(renamed->OldValue) : index->GetBaseName();
            addStatements(script, object, {"DROP INDEX IF EXISTS " + physicalName(former)});
            NewSQL(object, script);
        }
    }
}

void TjzKivoSQLHandler::DeleteSQL(TjzObject& object, TjzDBCustomCommands& script) {
    const Dbms dbms = kivoProvider().dbms();
    addStatements(script, object, grantStatements(object, true, dbms), TjzDBCommandStageType::cstGrant);
    if (auto* table = dynamic_cast<TjzTable*>(&object)) {
        if (isGenerated(*table))
            addStatements(script, object, {dropTable(*table)});
    } else if (auto* field = dynamic_cast<TjzField*>(&object)) {
        TjzTable* table = field->Table();
        if (table && isGenerated(*table) && !table->Deleted() && !script.DataAppliedObjects().ObjectApplied(*table))
            addStatements(script, object,
                          {Format("ALTER TABLE %s DROP COLUMN %s", physicalName(table->GetBaseName()),
                                  physicalName(field->GetBaseName()))});
    } else if (auto* relation = dynamic_cast<TjzRelation*>(&object)) {
        TjzTable* child = relation->ChildTable();
        if (!child || child->Deleted() || !isGenerated(*child) ||
            relation->RelationType() != TjzRelationType::rtPhysical)
            return;
        if (dbms == Dbms::SQLite) {
            if (!script.DataAppliedObjects().ObjectApplied(*child))
                rebuildTable(*child, script, object);
        } else {
            addStatements(script, object,
                          {Format("ALTER TABLE %s DROP CONSTRAINT IF EXISTS %s", physicalName(child->GetBaseName()),
                                  foreignKeyName(*relation))});
        }
    } else if (auto* index = dynamic_cast<TjzIndex*>(&object)) {
        if (index->IndexType() == TjzIndexType::itPrimary) {
            if (TjzTable* table = index->Table(); table && !table->Deleted())
                movePrimaryKey(*table, script, object);
        } else if (index->IndexType() != TjzIndexType::itSpatial) {
            addStatements(script, object, {"DROP INDEX IF EXISTS " + physicalName(index->GetBaseName())});
        }
    }
}

// Users and grants.

namespace {

/// The connection string with the parameter set; a value with ";", a quote or a blank is quoted.
QString withParameter(const QString& connectStr, const QString& name, const QString& value) {
    return SetParamValue(connectStr, name, quoteParameter(value));
}

/// A role as the server names it: the checked name, folded as PostgreSQL folds unquoted names, which changes only
/// the Latin letters (`Сидоров` stays `Сидоров`, the name he logs in with).
QString roleName(const QString& name) {
    return foldedName(physicalName(name));
}

/// Roles belong to the whole server, so two databases may make the same one at once: the second finds it made.
QString ensureRole(const QString& name, bool login) {
    const QString role = roleName(name);
    return Format("DO $$ BEGIN IF NOT EXISTS (SELECT FROM pg_roles WHERE rolname = %s) THEN CREATE ROLE %s %s; "
                  "END IF; EXCEPTION WHEN duplicate_object OR unique_violation THEN NULL; END $$",
                  sqlString(role), role, QString(login ? "LOGIN" : "NOLOGIN"));
}

// The role a script runs as is never changed by it: a locked user or a dropped membership of that name would lock
// the keeper out of the server, or take the rights he is working with.

/// The roles the connected role is, directly or through others, a member of, itself first. Superusers pass every
/// `pg_has_role`, so the memberships themselves are followed.
constexpr char connectedRoles[] =
    "WITH RECURSIVE held(oid) AS (SELECT oid FROM pg_roles WHERE rolname = session_user UNION "
    "SELECT m.roleid FROM pg_auth_members m JOIN held ON m.member = held.oid) "
    "SELECT r.rolname FROM held JOIN pg_roles r ON r.oid = held.oid";

/// Neither the connected role nor a role it holds is handed to anyone, nor given a role: the first would pass
/// the keeper's rights on, the second change his own.
QString grantMembership(const QString& roleOf, const QString& userOf) {
    const QString role = roleName(roleOf);
    const QString user = roleName(userOf);
    return Format("DO $$ BEGIN IF NOT EXISTS (SELECT FROM (%s) held WHERE rolname IN (%s, %s)) AND "
                  "NOT pg_has_role(%s, %s, 'MEMBER') THEN GRANT %s TO %s; "
                  "END IF; EXCEPTION WHEN unique_violation THEN NULL; END $$",
                  QString(connectedRoles), sqlString(user), sqlString(role), sqlString(user), sqlString(role), role,
                  user);
}

/// A revoke from a role, left out when the role is the one the script runs as or one that role is a member of.
QString revokeUnlessConnected(const QString& role, const QString& statement) {
    return Format("DO $$ BEGIN IF NOT EXISTS (SELECT FROM (%s) held WHERE rolname = %s) THEN %s; END IF; END $$",
                  QString(connectedRoles), sqlString(role), statement);
}

QString privilegeOf(TjzRightType right) {
    switch (right) {
    case TjzRightType::rtGrantSelect:
        return "SELECT";
    case TjzRightType::rtGrantInsert:
        return "INSERT";
    case TjzRightType::rtGrantUpdate:
        return "UPDATE";
    case TjzRightType::rtGrantDelete:
        return "DELETE";
    default:
        return {};
    }
}

} // namespace

QStringList grantStatements(TjzObject& object, bool revoke, Dbms dbms) {
    if (dbms != Dbms::PostgreSQL)
        return {};
    if (auto* role = dynamic_cast<TjzRole*>(&object))
        return revoke ? QStringList() : QStringList{ensureRole(role->GetBaseName(), false)};
    if (auto* user = dynamic_cast<TjzUser*>(&object)) {
        if (revoke)
            return {};
        // A locked user keeps the role, and so the grants, but cannot log in; the lock may come and go.
        // The role is changed only when its login differs: roles are the server's, shared by its databases.
        const QString role = roleName(user->GetBaseName());
        const bool login = !user->Locked();
        return {ensureRole(user->GetBaseName(), login),
                Format("DO $$ BEGIN IF EXISTS (SELECT FROM pg_roles WHERE rolname = %s AND rolcanlogin <> %s AND "
                       "rolname <> session_user) THEN ALTER ROLE %s %s; END IF; END $$",
                       sqlString(role), QString(login ? "true" : "false"), role, QString(login ? "LOGIN" : "NOLOGIN"))};
    }
    if (auto* link = dynamic_cast<TjzUsersRolesLink*>(&object)) {
        TjzUser* user = link->User();
        TjzRole* role = link->Role();
        if (!user || !role)
            return {};
        if (revoke)
            return {revokeUnlessConnected(
                roleName(user->GetBaseName()),
                Format("REVOKE %s FROM %s", roleName(role->GetBaseName()), roleName(user->GetBaseName())))};
        return {ensureRole(role->GetBaseName(), false), ensureRole(user->GetBaseName(), !user->Locked()),
                grantMembership(role->GetBaseName(), user->GetBaseName())};
    }
    auto* right = dynamic_cast<TjzRight*>(&object);
    if (!right || !right->Role())
        return {};
    QString privilege = privilegeOf(right->RightType());
    TjzObject* target = right->SchemaObject();
    QString on;
    if (auto* table = dynamic_cast<TjzTable*>(target); table && isGenerated(*table)) {
        on = physicalName(table->GetBaseName());
    } else if (auto* field = dynamic_cast<TjzField*>(target); field && field->Table() && isGenerated(*field->Table())) {
        // The server keeps no column privilege to delete.
        if (right->RightType() == TjzRightType::rtGrantDelete)
            return {};
        privilege += " (" + physicalName(field->GetBaseName()) + ")";
        on = physicalName(field->Table()->GetBaseName());
    }
    if (privilege.isEmpty() || on.isEmpty())
        return {};
    const QString role = roleName(right->Role()->GetBaseName());
    if (revoke)
        return {revokeUnlessConnected(role, Format("REVOKE %s ON %s FROM %s", privilege, on, role))};
    return {ensureRole(right->Role()->GetBaseName(), false), Format("GRANT %s ON %s TO %s", privilege, on, role)};
}

QStringList grantScript(const TjzSchema& schema, Dbms dbms) {
    QStringList statements;
    if (dbms != Dbms::PostgreSQL)
        return statements;
    for (TjzObjects* objects :
         {static_cast<TjzObjects*>(&schema.Roles()), static_cast<TjzObjects*>(&schema.Users()),
          static_cast<TjzObjects*>(&schema.UsersRolesLinks()), static_cast<TjzObjects*>(&schema.Rights())})
        for (int i = 0; i < objects->GetCount(); ++i)
            if (TjzObject* object = objects->GetItem(i); object && object->ObjectMode() == TjzObjectMode::omPersistent)
                statements << grantStatements(*object, false, dbms);
    // Every role and user of the dictionary reads the dictionary itself: without it nobody but the database's
    // owner could open the database at all. Its rows are changed by a save, which the owner runs.
    return statements << readGrants(schema, metadataTableNames(schema), dbms);
}

QStringList readGrants(const TjzSchema& schema, const QStringList& tables, Dbms dbms) {
    QStringList statements;
    QStringList names;
    for (const QString& table : tables)
        if (isSqlName(table))
            names << table;
    if (dbms != Dbms::PostgreSQL || names.isEmpty())
        return statements;
    for (TjzObjects* objects : {static_cast<TjzObjects*>(&schema.Roles()), static_cast<TjzObjects*>(&schema.Users())})
        for (int i = 0; i < objects->GetCount(); ++i)
            if (TjzObject* object = objects->GetItem(i);
                object && object->ObjectMode() == TjzObjectMode::omPersistent && isSqlName(object->GetBaseName()))
                statements << Format("GRANT SELECT ON %s TO %s", names.join(", "), roleName(object->GetBaseName()));
    return statements;
}

namespace {

/// The names of the roles and users that the dictionary stored in the connection's database lists: the roles it
/// made, or adopted when it was made; none where the database holds no dictionary yet.
QStringList storedRoleNames(Connection& connection) {
    QStringList names;
    QStringList selects;
    for (const ClassDescriptor* kind : {&TjzRole::staticDescriptor(), &TjzUser::staticDescriptor()})
        for (const Property* property : metadataProperties(*kind))
            if (property->name == QLatin1String("BaseName")) {
                const QString table = metadataTableOf(*kind);
                QSqlQuery exists = connection.select("SELECT to_regclass(?) IS NOT NULL", {foldedName(table)});
                if (exists.next() && exists.value(0).toBool())
                    selects << Format("SELECT %s FROM %s", metadataColumn(*kind, *property), table);
            }
    if (selects.isEmpty())
        return names;
    for (QSqlQuery query = connection.select(selects.join(" UNION ")); query.next();)
        if (const QString name = query.value(0).toString(); isSqlName(name))
            names << roleName(name);
    return names;
}

/// What the server tells of an existing role: the holds that would pass to the dictionary's users with it, or that
/// mark it as another's. Databases that belong to the connected role, or to a role it is in, are the keeper's own.
constexpr char roleHolds[] =
    "WITH RECURSIVE held(oid) AS (SELECT oid FROM pg_roles WHERE rolname = session_user UNION "
    "SELECT m.roleid FROM pg_auth_members m JOIN held ON m.member = held.oid) "
    "SELECT r.rolsuper, r.rolcanlogin, r.rolcreaterole OR r.rolcreatedb OR r.rolreplication OR r.rolbypassrls, "
    "(SELECT string_agg(d.datname, ',' ORDER BY d.datname) FROM pg_database d WHERE d.datdba = r.oid AND "
    "d.datdba NOT IN (SELECT oid FROM held)), "
    "(SELECT string_agg(DISTINCT d.datname || ':' || pg_get_userbyid(d.datdba), ',') FROM pg_shdepend s JOIN "
    "pg_database d ON d.oid = s.dbid WHERE s.refclassid = 'pg_authid'::regclass AND s.refobjid = r.oid AND "
    "d.datname <> current_database() AND d.datdba NOT IN (SELECT oid FROM held)), "
    "(SELECT string_agg(g.rolname, ',' ORDER BY g.rolname) FROM pg_auth_members m JOIN pg_roles g ON "
    "g.oid = m.roleid WHERE m.member = r.oid) "
    "FROM pg_roles r WHERE r.rolname = ?";

/// Whose the existing role is, as the keeper is told it; empty when the dictionary may take it as its own: one
/// its stored form lists, or one that holds nothing that is not the keeper's.
QString whoseRole(Connection& connection, const QString& role, bool group, const QStringList& stored,
                  const QStringList& named) {
    QSqlQuery query = connection.select(roleHolds, {role});
    if (!query.next())
        return {};
    if (query.value(0).toBool())
        return "суперпользователь сервера";
    const auto list = [](const QVariant& value) {
        return value.isNull() ? QStringList() : value.toString().split(',', Qt::SkipEmptyParts);
    };
    if (const QStringList owned = list(query.value(3)); !owned.isEmpty())
        return Format("которой принадлежит база данных «%s»", owned.join("», «"));
    if (stored.contains(role))
        return {};
    if (query.value(2).toBool())
        return "которая может создавать роли или базы данных";
    if (const QStringList holds = list(query.value(4)); !holds.isEmpty()) {
        const QStringList database = holds.first().split(':');
        return Format("у которой есть права в базе данных «%s» (её владелец «%s»)", database.value(0),
                      database.value(1));
    }
    if (group && query.value(1).toBool())
        return "под которой входят на сервер: это пользователь, а не группа словаря";
    if (group)
        for (const QString& other : list(query.value(5)))
            if (!named.contains(other))
                return Format("которая входит в роль «%s»", other);
    return {};
}

} // namespace

QStringList serverRoleErrors(const TjzSchema& schema, Connection& connection) {
    QStringList errors;
    if (connection.dbms() != Dbms::PostgreSQL)
        return errors;
    QStringList held;
    for (QSqlQuery query = connection.select(connectedRoles); query.next();)
        held << query.value(0).toString();
    const QString connected = held.value(0);
    const QStringList stored = storedRoleNames(connection);
    QStringList named;
    for (TjzObjects* objects : {static_cast<TjzObjects*>(&schema.Roles()), static_cast<TjzObjects*>(&schema.Users())})
        for (int i = 0; i < objects->GetCount(); ++i)
            if (const TjzObject* object = objects->GetItem(i); object && isSqlName(object->GetBaseName()))
                named << roleName(object->GetBaseName());
    for (TjzObjects* objects : {static_cast<TjzObjects*>(&schema.Roles()), static_cast<TjzObjects*>(&schema.Users())})
        for (int i = 0; i < objects->GetCount(); ++i) {
            const TjzObject* object = objects->GetItem(i);
            if (!object || !isSqlName(object->GetBaseName()))
                continue;
            const QString role = roleName(object->GetBaseName());
            const QString whose = role == connected ? QString("под которой соединение работает с сервером")
                                  : held.contains(role)
                                      ? Format("в которую входит роль соединения «%s»", connected)
                                      : whoseRole(connection, role, objects == &schema.Roles(), stored, named);
            if (!whose.isEmpty())
                errors << Format("%s \"%s\", свойство BaseName: так называется роль «%s», %s: словарь не может "
                                 "выдавать её, отнимать или менять.",
                                 object->InternalClassName(), object->GetBaseName(), role, whose);
        }
    return errors;
}

bool TjzKivoSQLUserHandler::GetExist(const TjzUser& user) const {
    Connection* connection = dynamic_cast<TjzKivoSQLProvider&>(Provider()).GetConnection();
    if (!connection || !isSqlName(user.GetBaseName()))
        return false;
    if (connection->dbms() == Dbms::SQLite)
        return true;
    return connection->select("SELECT 1 FROM pg_roles WHERE rolname = ?", {roleName(user.GetBaseName())}).next();
}

QString TjzKivoSQLUserHandler::GetFullName(const TjzUser& user) const {
    return user.Title().isEmpty() ? user.GetBaseName() : user.Title();
}

bool TjzKivoSQLUserHandler::GetIsCurrent(const TjzUser& user) const {
    auto& provider = dynamic_cast<TjzKivoSQLProvider&>(Provider());
    Connection* connection = provider.GetConnection();
    if (!connection)
        return false;
    if (!currentRead_) {
        if (connection->dbms() == Dbms::SQLite) {
            current_ = provider.settings().userName;
        } else {
            QSqlQuery query = connection->select("SELECT current_user");
            current_ = query.next() ? query.value(0).toString() : QString();
        }
        currentRead_ = true;
    }
    return !current_.isEmpty() && CText(user.GetBaseName(), current_);
}

bool TjzKivoSQLUserHandler::GetIsDBA(const TjzUser& user) const {
    Connection* connection = dynamic_cast<TjzKivoSQLProvider&>(Provider()).GetConnection();
    if (!connection || connection->dbms() != Dbms::PostgreSQL || !isSqlName(user.GetBaseName()))
        return false;
    QSqlQuery query = connection->select("SELECT rolsuper OR rolcreaterole FROM pg_roles WHERE rolname = ?",
                                         {roleName(user.GetBaseName())});
    return query.next() && query.value(0).toBool();
}

QString structureRefusal(TjzSchema& schema) {
    auto* provider = dynamic_cast<TjzKivoSQLProvider*>(schema.GetProvider());
    Connection* connection = provider ? provider->GetConnection() : nullptr;
    if (!connection)
        return "Словарь открыт не из базы данных.";
    const ConnectionSettings settings = provider->settings();
    if (connection->dbms() == Dbms::PostgreSQL) {
        // The server lets only a table's owner, or a role with the owner's privileges, alter it; a right of the
        // dictionary changes nothing of that. A superuser has every role's privileges.
        QStringList tables = metadataTableNames(schema);
        for (int i = 0; i < schema.Tables().GetCount(); ++i)
            if (const TjzTable* table = schema.Tables().GetItem(i);
                table && isGenerated(*table) && isSqlName(table->GetBaseName()))
                tables << physicalName(table->GetBaseName());
        for (QString& table : tables)
            table = foldedName(table);
        QSqlQuery owner = connection->select(
            "SELECT session_user, (SELECT pg_get_userbyid(c.relowner) FROM pg_class c WHERE c.relkind = 'r' AND "
            "c.relnamespace = current_schema()::regnamespace AND c.relname = ANY (string_to_array(?, ',')) AND NOT "
            "pg_has_role(session_user, c.relowner, 'USAGE') ORDER BY c.relname LIMIT 1)",
            {tables.join(',')});
        if (!owner.next())
            return {};
        if (owner.value(1).isNull()) {
            const QStringList named = serverRoleErrors(schema, *connection);
            return named.isEmpty() ? QString()
                                   : Format("Пользователю «%s» изменение структуры и прав базы данных недоступно: "
                                            "словарь описывает его роль, а изменение не выдаёт, не отнимает и не "
                                            "меняет роль, под которой работает.",
                                            owner.value(0).toString());
        }
        return Format("Пользователю «%s» изменение структуры и прав базы данных недоступно: таблицами базы данных "
                      "владеет роль «%s», а у него нет её прав, и сервер не даст ему их изменить.",
                      owner.value(0).toString(), owner.value(1).toString());
    }
    // SQLite checks no login: nobody is its owner but where the dictionary has no users to tell apart.
    const QString login = settings.userName;
    if (login.isEmpty())
        return schema.Users().GetCount() == 0
                   ? QString()
                   : Format("Не указан пользователь: изменение структуры и прав базы данных доступно только "
                            "пользователю словаря, чья роль даёт функцию %s; войдите под его именем (User_Name).",
                            QString(structureFunction));
    TjzUser* user = schema.UserByBaseName(login);
    if (user && user->Locked())
        return Format("Пользователь «%s» заблокирован: изменение структуры и прав базы данных ему недоступно.", login);
    if (user && user->RoleGivesFunction(structureFunction))
        return {};
    return Format("Пользователю «%s» изменение структуры и прав базы данных недоступно: ни одна его роль в словаре "
                  "не даёт функции %s, и базой данных он не владеет.",
                  login, QString(structureFunction));
}

QString keeperlessRefusal(TjzSchema& wanted, TjzSchema& stored) {
    auto* provider = dynamic_cast<TjzKivoSQLProvider*>(stored.GetProvider());
    if (!provider || provider->dbms() != Dbms::SQLite || wanted.Users().GetCount() == 0)
        return {};
    for (int i = 0; i < wanted.Users().GetCount(); ++i)
        if (const TjzUser* user = wanted.Users().GetItem(i);
            user && !user->Locked() && user->RoleGivesFunction(structureFunction))
            return {};
    return Format("В словаре не остаётся пользователя, которому роль даёт функцию %s и который не заблокирован: "
                  "после такого обновления никто не смог бы изменить структуру и права базы данных.",
                  QString(structureFunction));
}

// The provider.

const ClassDescriptor& TjzDBProvider::staticDescriptor() {
    static const ClassDescriptor descriptor("TjzDBProvider", &TjzDBCustomProvider::staticDescriptor(), nullptr, {});
    return descriptor;
}

TjzSchema* TjzDBProvider::Schema() const {
    return dynamic_cast<TjzSchema*>(TjzDBCustomProvider::Schema());
}

TjzDBFieldElementType TjzKivoSQLProvider::GetTypeParametr(const QString& name) const {
    if (CText(name, {"Port"}))
        return TjzDBFieldElementType::dbtInteger;
    if (CText(name, {"OSAuthent"}))
        return TjzDBFieldElementType::dbtLogical;
    return TjzDBFieldElementType::dbtString;
}

const ClassDescriptor& TjzKivoSQLProvider::staticDescriptor() {
    static const ClassDescriptor descriptor(
        "TjzKivoSQLProvider", &TjzDBProvider::staticDescriptor(), maker<TjzKivoSQLProvider>(), {},
        ProviderClassInfo{
            .providerName = providerName,
            .visibleName = "База данных (SQLite, PostgreSQL)",
            .description = "Схема в базе данных SQLite или PostgreSQL.",
            .providerType = TjzPoviderType::ptDatabase,
            .ChangeUserName = [](const QString& connectStr,
                                 const QString& value) { return withParameter(connectStr, "User_Name", value); },
            .ChangePassWord = [](const QString& connectStr,
                                 const QString& value) { return withParameter(connectStr, "Password", value); },
            .ChangeInternalAuth = [](const QString& connectStr,
                                     bool value) { return withParameter(connectStr, "OSAuthent", value ? "1" : "0"); },
            .keepsNoPasswords =
                [](const QString& connectStr) {
                    try {
                        return ConnectionSettings::parse(connectStr).dbms == Dbms::SQLite;
                    } catch (const EgxException&) {
                        return false;
                    }
                }});
    return descriptor;
}

void TjzKivoSQLProvider::Create(TjzCustomSchema* schema) {
    TjzDBProvider::Create(schema);
    if (!schema)
        return;
    const auto addFor = [this](TjzObjects& objects) {
        std::unique_ptr<TjzKivoSQLHandler> handler =
            TjzKivoSQLHandler::make(*this, objects.GetObjectClass(), objects.descriptor());
        own_.push_back(handler.get());
        AddHandler(std::move(handler));
    };
    for (int r = 0; r < schema->GetRootObjectsCount(); ++r) {
        TjzObjects& objects = *schema->GetRootObjectItem(r);
        addFor(objects);
        for (TjzObjects* list : metadataSubLists(objects))
            addFor(*list);
    }
}

std::unique_ptr<TjzDBCustomCommands> TjzKivoSQLProvider::GetCommandsClass() {
    return std::make_unique<TjzKivoSQLCommands>(this);
}

TjzCustomHandler* TjzKivoSQLProvider::GetHandlerByObject(const TjzCustomObject& object) const {
    if (object.GetObjectType() == TjzObjectType::otObjects)
        return GetHandlerByObjects(static_cast<const TjzObjects&>(object));
    for (TjzKivoSQLHandler* handler : own_)
        if (handler->ServedObjectClass() == &object.descriptor())
            return handler;
    return TjzDBCustomProvider::GetHandlerByObject(object);
}

TjzCustomHandler* TjzKivoSQLProvider::GetHandlerByObjects(const TjzObjects& objects) const {
    for (TjzKivoSQLHandler* handler : own_)
        if (handler->ServedObjectsClass() == &objects.descriptor())
            return handler;
    for (TjzKivoSQLHandler* handler : own_)
        if (handler->ServedObjectClass() == &const_cast<TjzObjects&>(objects).GetObjectClass())
            return handler;
    return TjzDBCustomProvider::GetHandlerByObjects(objects);
}

TjzDataManager* TjzKivoSQLProvider::GetDataManager() const {
    if (!dataManager_)
        dataManager_ = std::make_unique<TjzKivoSQLDataManager>(const_cast<TjzKivoSQLProvider&>(*this));
    return dataManager_.get();
}

Connection& TjzKivoSQLProvider::connection() {
    if (!connection_)
        connection_ = std::make_unique<Connection>(settings());
    return *connection_;
}

void TjzKivoSQLProvider::Connect() {
    connection();
    TjzDBCustomProvider::Connect();
}

void TjzKivoSQLProvider::DisConnect() {
    TjzDBCustomProvider::DisConnect();
    connection_.reset();
}

void TjzKivoSQLProvider::Open() {
    TjzDBCustomProvider::Open();
    if (!GetActive())
        TjzDBCustomProvider::SetActive(true);
}

void TjzKivoSQLProvider::Close() {
    TjzDBCustomProvider::Close();
    connection_.reset();
}

bool TjzKivoSQLProvider::Commit() {
    if (WorkMode() != TjzDBProviderWorkMode::wmRealMode)
        return false;
    return inSchemaChange(connection(), [this] { return ProviderCommands().Execute(false); });
}

TjzDBMSType TjzKivoSQLProvider::GetDBMSType() const {
    return dbms() == Dbms::SQLite ? TjzDBMSType::dbSQLite : TjzDBMSType::dbPostgreSQL;
}

QString TjzKivoSQLProvider::GetBasicUserName() const {
    if (!connection_ || connection_->dbms() != Dbms::PostgreSQL)
        return {};
    QSqlQuery query =
        connection_->select("SELECT pg_get_userbyid(datdba) FROM pg_database WHERE datname = current_database()");
    return query.next() ? query.value(0).toString() : QString();
}

int TjzKivoSQLProvider::GetServerPort() const {
    const ConnectionSettings current = settings();
    return current.dbms == Dbms::PostgreSQL ? current.port : -1;
}

QString TjzKivoSQLProvider::ChangeUserName(const QString& connectStr, const QString& value) const {
    return withParameter(connectStr, "User_Name", value);
}

QString TjzKivoSQLProvider::ChangePassWord(const QString& connectStr, const QString& value) const {
    return withParameter(connectStr, "Password", value);
}

QString TjzKivoSQLProvider::ChangeDatabase(const QString& connectStr, const QString& value) const {
    return withParameter(connectStr,
                         ConnectionSettings::parse(connectStr).dbms == Dbms::SQLite ? "FileName" : "DataBase", value);
}

QString TjzKivoSQLProvider::ChangeInternalAuth(const QString& connectStr, bool value) const {
    return withParameter(connectStr, "OSAuthent", value ? "1" : "0");
}

TgxDBProviderFeatures TjzKivoSQLProvider::GetProviderFeatures() const {
    TgxDBProviderFeatures features{TgxDBProviderFeature::ftCreateDatabase,
                                   TgxDBProviderFeature::ftGenerateContentDatabase, TgxDBProviderFeature::ftGeometry};
    if (dbms() == Dbms::PostgreSQL)
        features << TgxDBProviderFeature::ftNidedAuth << TgxDBProviderFeature::ftInternalAuth;
    return features;
}

void TjzKivoSQLProvider::GetInstanceList(QStringList& list) const {
    const ConnectionSettings current = settings();
    if (current.dbms == Dbms::PostgreSQL)
        list << Format("%s:%d", current.host, current.port);
}

void TjzKivoSQLProvider::GetDatabaseList(QStringList& list) const {
    if (!connection_ || connection_->dbms() != Dbms::PostgreSQL)
        return;
    QSqlQuery query = connection_->select("SELECT datname FROM pg_database WHERE NOT datistemplate ORDER BY datname");
    while (query.next())
        list << query.value(0).toString();
}

QString TjzKivoSQLProvider::GetDefaultConnectionString(const TjzDBGenerateParams& params) const {
    ConnectionSettings made;
    const auto value = [&](const QString& name) {
        const TjzDBGenerateParam* param = params.GetParamByName(name);
        return param ? param->ValueAsString() : QString();
    };
    made.dbms = CText(value("DBMS"), "PostgreSQL") ? Dbms::PostgreSQL : Dbms::SQLite;
    made.fileName = value("FileName");
    made.host = value("Host");
    if (const QString port = value("Port"); !port.isEmpty())
        made.port = port.toInt();
    made.database = value("DataBase");
    made.userName = value("User_Name");
    made.osAuthent = made.dbms == Dbms::PostgreSQL && made.userName.isEmpty();
    return made.connectionString();
}

void TjzKivoSQLProvider::SetStreamParameter(TjzDBCustomCommand& command, const QString& name,
                                            const QByteArray& stream) {
    // Metadata rows keep pictures and streams in hex, as the schema file does.
    if (auto* own = dynamic_cast<TjzKivoSQLCommand*>(&command))
        own->BindValue(':' + name, stream.isEmpty() ? QVariant(QVariant::String)
                                                    : QVariant(QString::fromLatin1(StreamToHex(stream))));
}

void TjzKivoSQLProvider::SetGlyphParameter(TjzDBCustomCommand& command, const QString& name, const QByteArray& bitmap) {
    SetStreamParameter(command, name, bitmap);
}

void TjzKivoSQLProvider::SetTextParameter(TjzDBCustomCommand& command, const QString& name, const QString& text) {
    if (auto* own = dynamic_cast<TjzKivoSQLCommand*>(&command))
        own->BindValue(':' + name, text);
}

void TjzKivoSQLProvider::Generate(TjzCustomSchema& schema, TjzDBCustomCommands& script) {
    const auto& dictionary = dynamic_cast<const TjzSchema&>(schema);
    const Dbms kind = dbms();
    for (const QString& statement : schemaScript(dictionary, kind).statements)
        script.Add(nullptr, {}, TjzDBCommandStageType::cstObject, TjzDBCommandElementType::cetCommand)
            .SetCommandSQL(statement);
    for (const QString& statement : metadataScript(dictionary, kind).statements)
        script.Add(nullptr, {}, TjzDBCommandStageType::cstMetaData, TjzDBCommandElementType::cetCommand)
            .SetCommandSQL(statement);
    for (const QString& statement : grantScript(dictionary, kind))
        script.Add(nullptr, {}, TjzDBCommandStageType::cstGrant, TjzDBCommandElementType::cetCommand)
            .SetCommandSQL(statement);
}

Script TjzKivoSQLProvider::LastScript() const {
    Script script;
    for (int i = 0; i < ProviderCommands().Count(); ++i)
        if (const TjzDBCustomCommand& command = ProviderCommands().GetItem(i);
            command.ElementType() == TjzDBCommandElementType::cetCommand)
            script.statements << command.GetCommandSQL();
    return script;
}

void registerDatabaseProvider() {
    static const bool registered = [] {
        registerDictionary();
        jzProviderManager().RegisterProviderClass(TjzKivoSQLProvider::staticDescriptor());
        return true;
    }();
    (void)registered;
}

} // namespace kivo::db
