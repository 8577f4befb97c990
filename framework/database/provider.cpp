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

// The provider.

namespace {

/// The connection string with the parameter set; a value with ";", a quote or a blank is quoted.
QString withParameter(const QString& connectStr, const QString& name, const QString& value) {
    return SetParamValue(connectStr, name, quoteParameter(value));
}

} // namespace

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
