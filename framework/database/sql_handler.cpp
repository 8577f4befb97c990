#include "framework/database/sql_handler.h"

#include "framework/core/numbers.h"
#include "framework/core/quoting.h"
#include "framework/core/text.h"
#include "framework/core/trace.h"
#include "framework/database/provider_core.h"
#include "framework/schema/core/collection.h"
#include "framework/schema/core/keys.h"
#include "framework/schema/core/schema.h"

#include <typeinfo>

namespace kivo::db {

using namespace kivo::schema;

TjzDBMSType& DBMSType() {
    static TjzDBMSType type = TjzDBMSType::dbOracle;
    return type;
}

QString jzGUIDStrToSQL(const QString& guid, TjzDBMSType dbms) {
    QString text = guid.trimmed().toUpper();
    if (text.startsWith('{') && text.endsWith('}'))
        text = text.mid(1, text.size() - 2);
    switch (dbms) {
    case TjzDBMSType::dbOracle:
        return text.remove('-');
    case TjzDBMSType::dbMSSQL:
    case TjzDBMSType::dbPostgreSQL:
    case TjzDBMSType::dbSQLite:
        return text;
    default:
        return {};
    }
}

QString jzGUIDStrToSQL(const QString& guid) {
    return jzGUIDStrToSQL(guid, DBMSType());
}

QString DateTimeToSQLStr(const QDateTime& value, TjzDBMSType dbms) {
    if (!value.isValid() || value == QDateTime(QDate(1899, 12, 30), QTime(0, 0)))
        return "Null";
    switch (dbms) {
    case TjzDBMSType::dbOracle:
        return Format("TO_DATE('%s', 'DD.MM.YYYY HH24:MI:SS')", value.toString("dd.MM.yyyy HH:mm:ss"));
    case TjzDBMSType::dbMSSQL:
        return Format("CONVERT(datetime, '%s', 120)", value.toString("yyyy-MM-dd HH:mm:ss"));
    case TjzDBMSType::dbPostgreSQL:
        return Format("to_timestamp('%s', 'DD.MM.YYYY HH24:MI:SS')", value.toString("dd.MM.yyyy HH:mm:ss"));
    case TjzDBMSType::dbSQLite:
        // ISO text, which SQLite's date functions read and which sorts as the dates do.
        return Format("'%s'", value.toString("yyyy-MM-dd HH:mm:ss"));
    default:
        return {};
    }
}

QString DateTimeToSQLStr(const QDateTime& value) {
    return DateTimeToSQLStr(value, DBMSType());
}

QString FloatToSQLStr(double value) {
    return FloatToStr(value);
}

// Elements.

TDBFieldElement& TDBFieldElements::Add(TjzObject* object, const QString& propertyName, const QString& fieldName) {
    items_.push_back(std::make_unique<TDBFieldElement>(object, propertyName, fieldName));
    return *items_.back();
}

void TDBFieldElements::LoadElements(TjzObject& object, const QString& properties) {
    const QStringList names = StrToList(properties, ",", true, true);
    Clear();
    for (const QString& name : names) {
        const Property* property = object.PropertyByName(name);
        if (!property)
            continue;
        TDBFieldElement& element = Add(&object, property->name, owner_.GetReplaceStorageName(property->name));
        if (property->holdsObject() || property->holdsStream()) {
            element.SetIsParametr(true);
            element.SetElementType(TjzDBFieldElementType::dbtObject);
            element.SetPropertyObject(property->holdsStream() ? property->stream(object) : nullptr);
        } else {
            const Variant value = object.GetPropertyValueByName(property->name);
            switch (property->kind) {
            case PropertyKind::Text:
                element.SetElementType(TjzDBFieldElementType::dbtString);
                break;
            case PropertyKind::Float:
                element.SetElementType(EqualText(property->typeName, "TDateTime") ? TjzDBFieldElementType::dbtDateTime
                                                                                  : TjzDBFieldElementType::dbtFloat);
                break;
            case PropertyKind::Variant:
                element.SetElementType(TjzDBFieldElementType::dbtVariant);
                break;
            default:
                element.SetElementType(TjzDBFieldElementType::dbtInteger);
                break;
            }
            QString hex;
            if (object.PropertyMayBeGUID(property->name) && !value.isNothing() &&
                jzTryGUIDStringToHexString(V2S(value), hex))
                element.SetElementType(TjzDBFieldElementType::dbtGUID);
            element.SetValue(value);
        }
        owner_.ReplaceSQLValue(element);
    }
}

TDBFieldElement* TDBFieldElements::GetItemByPropertyName(const QString& propertyName) const {
    for (const auto& element : items_)
        if (CText(element->PropertyName(), propertyName))
            return element.get();
    return nullptr;
}

// Handlers.

const ClassDescriptor& TjzDBCustomHandler::staticDescriptor() {
    static const ClassDescriptor descriptor("TjzDBCustomHandler", &TjzCustomHandler::staticDescriptor(), nullptr, {});
    return descriptor;
}

TjzDBCustomProvider& TjzDBCustomHandler::GetProvider() const {
    return dynamic_cast<TjzDBCustomProvider&>(Provider());
}

const ClassDescriptor& TjzSQLDBCustomHandler::staticDescriptor() {
    static const ClassDescriptor descriptor("TjzSQLDBCustomHandler", &TjzDBCustomHandler::staticDescriptor(), nullptr,
                                            {});
    return descriptor;
}

void TjzSQLDBCustomHandler::Load(TjzObjects& objects) {
    (void)objects;
    RefreshCache(true, false);
}

void TjzSQLDBCustomHandler::Save(TjzObjects& objects) {
    DoSaveMeta(objects, nullptr, GetProvider().ProviderCommands(), false);
}

void TjzSQLDBCustomHandler::Save(TjzObject& object, bool recursive) {
    DoSaveMeta(object, nullptr, GetProvider().ProviderCommands(), recursive);
}

TjzDBMSType TjzSQLDBCustomHandler::SQLDBMSType() const {
    return GetProvider().GetDBMSType();
}

QString TjzSQLDBCustomHandler::KeyText(const Variant& key) const {
    if (key.isNothing())
        return "Null";
    if (key.type() == VarType::Integer || key.type() == VarType::Int64)
        return V2S(key);
    return sqlString(V2S(key));
}

QString TjzSQLDBCustomHandler::ValueText(const TDBFieldElement& element, TjzDBCustomCommand* command) const {
    const Variant& value = element.Value();
    switch (element.ElementType()) {
    case TjzDBFieldElementType::dbtInteger:
        return value.isNothing() ? QString("Null") : V2S(value);
    case TjzDBFieldElementType::dbtFloat:
        return value.isNothing() ? QString("Null") : FloatToSQLStr(V2D(value));
    case TjzDBFieldElementType::dbtString:
    case TjzDBFieldElementType::dbtVariant:
        return value.isNothing() ? QString("Null") : sqlString(V2S(value));
    case TjzDBFieldElementType::dbtLogical:
        return value.isNothing() ? QString("Null") : QString(V2B(value) ? "1" : "0");
    case TjzDBFieldElementType::dbtKey:
        return KeyText(value);
    case TjzDBFieldElementType::dbtGUID:
        return sqlString(jzGUIDStrToSQL(V2S(value), SQLDBMSType()));
    case TjzDBFieldElementType::dbtDateTime:
        if (value.isNothing() || (value.isNumber() && V2D(value) == 0))
            return "Null";
        return DateTimeToSQLStr(VarToDateTime(value), SQLDBMSType());
    case TjzDBFieldElementType::dbtObject: {
        if (command && element.PropertyObject()) {
            StreamProperty* blob = element.PropertyObject();
            const Property* property =
                element.JzObject() ? element.JzObject()->PropertyByName(element.PropertyName()) : nullptr;
            if (property && property->kind == PropertyKind::Picture)
                command->SetGlyphParameter(element.PropertyName(), blob->content());
            else if (auto* text = dynamic_cast<TjzTextBlobProperty*>(blob))
                command->SetTextParameter(element.PropertyName(), text->Text());
            else
                command->SetStreamParameter(element.PropertyName(), blob->content());
        }
        return ':' + element.PropertyName();
    }
    }
    return "Null";
}

QString TjzSQLDBCustomHandler::PrepareInsertSQL(TjzObject& object, const QString& properties, bool appendTerminator,
                                                TjzDBCustomCommand* command) {
    TDBFieldElements elements(*this);
    elements.LoadElements(object, properties);
    InternalPrepareInsertElements(object, elements);
    QStringList columns;
    QStringList values;
    for (int i = 0; i < elements.Count(); ++i) {
        const TDBFieldElement& element = elements.GetItem(i);
        if (!AllowInsertPropertySQL(element))
            continue;
        columns << element.FieldName();
        values << ValueText(element, command);
    }
    QString sql =
        Format(GetInsertSQLTemplate(), GetBaseNameForSQL(GetSectionName()), columns.join(","), values.join(","));
    if (appendTerminator)
        sql += EOsql;
    return sql;
}

QString TjzSQLDBCustomHandler::PrepareUpdateSQL(TjzObject& object, const QString& properties, bool appendTerminator,
                                                TjzDBCustomCommand* command) {
    TDBFieldElements elements(*this);
    elements.LoadElements(object, properties);
    const QString key = object.GetKeyPropertyName();
    int kept = 0;
    for (int i = elements.Count() - 1; i >= 0; --i) {
        const TDBFieldElement& element = elements.GetItem(i);
        if (AllowUpdatePropertySQL(element) && !CText(element.PropertyName(), key) &&
            object.PropertyIsModify(element.PropertyName()))
            ++kept;
        else
            elements.Delete(i);
    }
    InternalPrepareUpdateElements(object, elements);
    QStringList pairs;
    for (int i = elements.Count() - 1; i >= 0; --i) {
        const TDBFieldElement& element = elements.GetItem(i);
        pairs << Format("%s = %s", element.FieldName(), ValueText(element, command));
    }
    if (kept == 0)
        return {};
    // The key as a value of its own kind: an integer as it is, any other key as a quoted literal, so that a text
    // key can never change the statement.
    QString sql = Format(GetUpdateSQLTemplate(), GetBaseNameForSQL(GetSectionName()), pairs.join(","),
                         GetReplaceStorageName(key), KeyText(object.GetPropertyValueByName(key)));
    if (appendTerminator)
        sql += EOsql;
    return sql;
}

QString TjzSQLDBCustomHandler::PrepareDeleteSQL(TjzObject& object, bool appendTerminator, TjzDBCustomCommand* command) {
    (void)command;
    if (!object.PropertyExist("ID"))
        return {};
    const int id = V2I(object.GetPropertyValueByName("ID"));
    QString sql = Format(GetDeleteSQLTemplate(), GetBaseNameForSQL(GetSectionName()),
                         GetKeyBaseNameForSQL(GetKeyField()), QString::number(id));
    if (appendTerminator)
        sql += EOsql;
    return sql;
}

void TjzSQLDBCustomHandler::SetGlyphParameter(TjzDBCustomCommand& command, const QString& name,
                                              const QByteArray& bitmap) {
    GetProvider().SetGlyphParameter(command, name, bitmap);
}

void TjzSQLDBCustomHandler::SetStreamParameter(TjzDBCustomCommand& command, const QString& name,
                                               const QByteArray& stream) {
    GetProvider().SetStreamParameter(command, name, stream);
}

void TjzSQLDBCustomHandler::SetTextParameter(TjzDBCustomCommand& command, const QString& name, const QString& text) {
    GetProvider().SetTextParameter(command, name, text);
}

void TjzSQLDBCustomHandler::DoInsertMeta(TjzObject& object, TjzDBCustomCommands& script) {
    if (GetPropertiesCommand().isEmpty() || PrepareInsertSQL(object, GetPropertiesCommand(), false, nullptr).isEmpty())
        return;
    TjzDBCustomCommand& command =
        script.Add(this, {&object}, TjzDBCommandStageType::cstMetaData, TjzDBCommandElementType::cetCommand);
    command.SetCommandSQL(PrepareInsertSQL(object, GetPropertiesCommand(), false, &command));
    command.VisibleSQL() << PrepareInsertSQL(object, GetPropertiesSQL(), true, nullptr);
}

void TjzSQLDBCustomHandler::DoUpdateMeta(TjzObject& object, TjzDBCustomCommands& script) {
    if (PrepareUpdateSQL(object, GetPropertiesCommand(), false, nullptr).isEmpty())
        return;
    TjzDBCustomCommand& command =
        script.Add(this, {&object}, TjzDBCommandStageType::cstMetaData, TjzDBCommandElementType::cetCommand);
    command.SetCommandSQL(PrepareUpdateSQL(object, GetPropertiesCommand(), false, &command));
    command.VisibleSQL() << PrepareUpdateSQL(object, GetPropertiesSQL(), true, nullptr);
}

void TjzSQLDBCustomHandler::DoDeleteMeta(TjzCustomObject& object, TjzDBCustomCommands& script) {
    auto* single = dynamic_cast<TjzObject*>(&object);
    if (!single || object.GetObjectType() != TjzObjectType::otObject)
        return;
    TjzDBCustomCommand& command =
        script.Add(this, {single}, TjzDBCommandStageType::cstObject, TjzDBCommandElementType::cetCommand);
    command.SetCommandSQL(PrepareDeleteSQL(*single, false, nullptr));
    command.VisibleSQL() << command.GetCommandSQL() + EOsql;
}

void TjzSQLDBCustomHandler::DoFullDeleteMeta(TjzObjects&, TjzDBCustomCommands&) {
    throw EAbstractError("DoFullDeleteMeta");
}

void TjzSQLDBCustomHandler::DoFullUpdateMeta(TjzObjects&, TjzDBCustomCommands&) {
    throw EAbstractError("DoFullUpdateMeta");
}

void TjzSQLDBCustomHandler::ModifySQL(TjzObject&, TjzDBCustomCommands&) {
    throw EAbstractError("ModifySQL");
}

void TjzSQLDBCustomHandler::NewSQL(TjzObject&, TjzDBCustomCommands&) {
    throw EAbstractError("NewSQL");
}

void TjzSQLDBCustomHandler::DeleteSQL(TjzObject&, TjzDBCustomCommands&) {
    throw EAbstractError("DeleteSQL");
}

void TjzSQLDBCustomHandler::AnalizeSQL(TjzObject&, TjzDBCustomCommands&, bool) {
    throw EAbstractError("AnalizeSQL");
}

void TjzSQLDBCustomHandler::NewSQL(TjzObjects& objects, TjzDBCustomCommands& script) {
    TjzCustomSchema* schema = objects.GetSchema();
    if (schema)
        schema->Debug().SetActiveStageMax(objects.GetCount() - 1);
    for (int i = 0; i < objects.GetCount(); ++i) {
        if (schema)
            schema->Debug().SetActiveStagePosition(i);
        if (TjzObject* object = objects.GetItem(i))
            NewSQL(*object, script);
    }
}

void TjzSQLDBCustomHandler::saveObjectMeta(TjzObject& object, TjzDBCustomCommands& script) {
    TjzCustomSchema* schema = object.GetSchema();
    QString operation;
    try {
        if (!script.MetaAppliedObjects().ObjectApplied(object)) {
            if (object.ObjectMode() == TjzObjectMode::omTemporary) {
                if (schema)
                    schema->Debug().PrintFmt("Временнный объект \"%s\" пропущен", TjzDebugElementType::detHint, &object,
                                             object.GetCaptionClassName());
                return;
            }
            const bool full = GetProvider().FullGenerate();
            if (full) {
                operation = "DoInsert";
                DoInsertMeta(object, script);
            } else if (object.Deleted()) {
                operation = "DoDelete";
                DoDeleteMeta(object, script);
            } else if (object.NewObject()) {
                operation = "DoInsert";
                DoInsertMeta(object, script);
            } else if (object.Modified()) {
                operation = "DoUpdate";
                DoUpdateMeta(object, script);
            }
        }
        if (schema &&
            (schema->WorkMode() == TjzSchemaWorkMode::wmSystem ||
             schema->WorkMode() == TjzSchemaWorkMode::wmProgrammer) &&
            schema->SaveMode() == TjzSaveMode::smMetaDataPhisical && !GetProvider().FullGenerate() &&
            !script.DataAppliedObjects().ObjectApplied(object)) {
            if (object.Deleted()) {
                operation = "DeleteSQL";
                DeleteSQL(object, script);
            } else {
                operation = "AnalizeSQL";
                AnalizeSQL(object, script, false);
            }
        }
    } catch (const EgxException& error) {
        const QString text = Format("Ошибка сохранения объекта %s операция - %s: %s", object.InternalClassName(),
                                    operation, QString::fromUtf8(error.what()));
        gxPrint(text);
        // The walk goes on, but the save as a whole fails: the object stays modified for the next try.
        script.SaveErrors() << text;
    }
}

void TjzSQLDBCustomHandler::DoSaveMeta(TjzCustomObject& object, TjzCustomObject* parent, TjzDBCustomCommands& script,
                                       bool recursive) {
    (void)recursive;
    if (object.GetObjectType() == TjzObjectType::otObject) {
        auto& single = static_cast<TjzObject&>(object);
        // A temporary object is skipped with its child collections.
        if (single.ObjectMode() == TjzObjectMode::omTemporary && !script.MetaAppliedObjects().ObjectApplied(single)) {
            saveObjectMeta(single, script);
            return;
        }
        saveObjectMeta(single, script);
    } else {
        auto& objects = static_cast<TjzObjects&>(object);
        TjzCustomSchema* schema = objects.GetSchema();
        BeforeSaveMeta(objects, script);
        if (!parent && schema)
            schema->Debug().SetActiveStageMax(objects.GetCount());
        for (int i = 0; i < objects.GetCount(); ++i) {
            if (!parent && schema)
                schema->Debug().SetActiveStagePosition(i);
            if (TjzObject* item = objects.GetItem(i))
                DoSaveMeta(*item, &objects, script, false);
        }
        AfterSaveMeta(objects, script);
    }
    if (!script.Recursive())
        return;
    for (TjzObjects* child : object.ChildObjects())
        if (auto* handler = dynamic_cast<TjzSQLDBCustomHandler*>(GetProvider().GetHandlerByObjects(*child)))
            handler->DoSaveMeta(*child, &object, script, false);
}

void TjzSQLDBCustomHandler::sqlOfObject(TjzObject& object, TjzDBCustomCommands& script) {
    if (object.ObjectMode() != TjzObjectMode::omPersistent || script.DataAppliedObjects().ObjectApplied(object))
        return;
    try {
        if (GetProvider().FullGenerate()) {
            NewSQL(object, script);
        } else {
            object.SetDBObjectStatus(TjzDBObjectStatus::osdbNotAnalizing);
            AnalizeSQL(object, script, false);
        }
        script.DataAppliedObjects().AddAppliedObject(object);
    } catch (const EAbstractError&) {
    } catch (const EgxException& error) {
        gxPrint("TjzSQLDBCustomHandler.SQL. Имя класса обработчика: " + descriptor().name() +
                " Ошибка: " + QString::fromUtf8(error.what()));
        // An object left out of the script would be lost from the database while the save reports success.
        throw EgxException(Format("%s \"%s\" не записан в базу данных: %s", object.InternalClassName(),
                                  object.GetBaseName().isEmpty() ? V2S(object.ID()) : object.GetBaseName(),
                                  error.message()));
    }
}

void TjzSQLDBCustomHandler::SQL(TjzCustomObject* object, TjzDBCustomCommands& script) {
    if (!object)
        SchemaError(Format("%s.SQL: пустой объект", descriptor().name()));
    if (object->GetObjectType() == TjzObjectType::otObject) {
        sqlOfObject(static_cast<TjzObject&>(*object), script);
    } else {
        auto& objects = static_cast<TjzObjects&>(*object);
        TjzCustomSchema* schema = objects.GetSchema();
        BeforeSaveMeta(objects, script);
        if (schema)
            schema->Debug().SetActiveStageMax(objects.GetDeletedObjectsCount() + objects.GetCount());
        int position = 0;
        for (int i = objects.GetDeletedObjectsCount() - 1; i >= 0; --i) {
            if (schema)
                schema->Debug().SetActiveStagePosition(++position);
            TjzObject* deleted = objects.GetDeletedObjects(i);
            if (!deleted || script.DataAppliedObjects().ObjectApplied(*deleted))
                continue;
            DeleteSQL(*deleted, script);
            deleted->SetDBObjectStatus(TjzDBObjectStatus::osdbRunTimeDeleted);
            script.DataAppliedObjects().AddAppliedObject(*deleted);
        }
        for (int i = 0; i < objects.GetCount(); ++i) {
            if (schema)
                schema->Debug().SetActiveStagePosition(++position);
            if (TjzObject* item = objects.GetItem(i); item && !script.DataAppliedObjects().ObjectApplied(*item))
                sqlOfObject(*item, script);
        }
    }
    AfterSQL(*object, script);
    if (!script.Recursive())
        return;
    for (TjzObjects* child : object->ChildObjects())
        if (auto* handler = dynamic_cast<TjzSQLDBCustomHandler*>(GetProvider().GetHandlerByObjects(*child)))
            handler->SQL(child, script);
}

QString TjzSQLDBCustomHandler::SQL(TjzCustomObject& object, bool recursive) {
    std::unique_ptr<TjzDBCustomCommands> script = GetProvider().CreateCommands();
    script->SetRecursive(recursive);
    SQL(&object, *script);
    return script->GetText();
}

QString TjzSQLDBCustomHandler::SaveSQL(TjzCustomObject& object, bool recursive) {
    std::unique_ptr<TjzDBCustomCommands> script = GetProvider().CreateCommands();
    DoSaveMeta(object, nullptr, *script, recursive);
    return script->GetText();
}

} // namespace kivo::db
