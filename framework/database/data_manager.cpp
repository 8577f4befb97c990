#include "framework/database/data_manager.h"
#include "framework/schema/objects/representation.h"

#include "framework/core/quoting.h"
#include "framework/core/text.h"
#include "framework/core/trace.h"
#include "framework/database/connection.h"
#include "framework/database/ddl.h"
#include "framework/schema/core/extended.h"
#include "framework/schema/objects/field_modes.h"
#include "framework/schema/objects/fields.h"
#include "framework/schema/objects/rights.h"
#include "framework/schema/objects/schema.h"
#include "framework/schema/objects/tables.h"
#include "framework/schema/objects/users.h"

#include <QSqlQuery>

#include <cmath>
#include <set>

namespace kivo::db {

using namespace kivo::schema;

namespace {

bool isNumeric(QMetaType::Type type) {
    switch (type) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float:
        return true;
    default:
        return false;
    }
}

bool isInteger(QMetaType::Type type) {
    return type == QMetaType::Int || type == QMetaType::UInt || type == QMetaType::LongLong ||
           type == QMetaType::ULongLong;
}

bool readOnlyTableType(TjzTableType type) {
    switch (type) {
    case TjzTableType::ttOuter:
    case TjzTableType::ttMapInfo:
    case TjzTableType::ttMitab:
    case TjzTableType::ttMapInfoWMS:
    case TjzTableType::ttExcel:
    case TjzTableType::ttMapInfoRaster:
        return true;
    default:
        return false;
    }
}

/// A column's text hook that asks the schema's event; none when the event is unset.
std::function<QString(const QVariant&)> textHook(const TjzSchema::TjzFieldGetText& event, const TjzField& field) {
    if (!event)
        return {};
    return [event, &field](const QVariant& value) { return event(field, value); };
}

/// A flag of an extended property: a number, a Boolean or the words true and false; anything else does not fit.
bool flagOf(const Variant& value) {
    if (value.isText()) {
        const QString text = V2S(value).trimmed();
        if (CText(text, {"true", "1"}))
            return true;
        if (CText(text, {"false", "0"}))
            return false;
        throw EConvertError(Format("\"%s\" не является логическим значением", text));
    }
    return V2B(value);
}

/// The column's properties that an extended property "Field.<name>" may set.
const std::vector<std::pair<QString, std::function<void(DataField&, const Variant&)>>>& fieldProperties() {
    static const std::vector<std::pair<QString, std::function<void(DataField&, const Variant&)>>> properties{
        {"DisplayLabel", [](DataField& f, const Variant& v) { f.caption = V2S(v); }},
        {"DisplayWidth", [](DataField& f, const Variant& v) { f.displayWidth = V2I(v); }},
        {"DisplayFormat", [](DataField& f, const Variant& v) { f.displayFormat = V2S(v); }},
        {"EditFormat", [](DataField& f, const Variant& v) { f.editFormat = V2S(v); }},
        {"EditMask", [](DataField& f, const Variant& v) { f.editMask = V2S(v); }},
        {"ReadOnly", [](DataField& f, const Variant& v) { f.readOnly = flagOf(v); }},
        {"Required", [](DataField& f, const Variant& v) { f.required = flagOf(v); }},
        {"Visible", [](DataField& f, const Variant& v) { f.visible = flagOf(v); }},
        {"Alignment",
         [](DataField& f, const Variant& v) {
             f.alignment = static_cast<TAlignment>(enumerationOrdinal(alignmentNames, v));
         }},
    };
    return properties;
}

} // namespace

void SchemaDataManager::ProcessExtendedRTTI(DataField& field, const TjzField& schemaField) const {
    auto& source = const_cast<TjzField&>(schemaField);
    if (!source.HasExtendedProperties() || !source.ExtendedProperties() || !source.ExtendedProperties()->HasEnabled())
        return;
    for (const auto& [name, set] : fieldProperties()) {
        TjzExtendedProperty* extended = source.ExtendedProperties()->GetItemByName("Field." + name);
        if (!extended || !extended->Enabled())
            continue;
        try {
            set(field, extended->Value());
            gxPrint(name + "=" + V2S(extended->Value()));
        } catch (const EgxException& error) {
            gxPrint("Ошибка TjzSchemaDataManager.ApplyProperty RTTI: " + error.message());
        }
    }
}

QString SchemaDataManager::FieldGetText(const DataField& field, const QVariant& value) const {
    if (schema_.OnFieldGetText && field.tag)
        return schema_.OnFieldGetText(*field.tag, value);
    return value.toString();
}

void SchemaDataManager::InternalApplyProperties(DataSet& dataSet, const TjzObject* object) const {
    const auto* table = dynamic_cast<const TjzTable*>(object);
    if (!table)
        return;
    for (int i = 0; i < dataSet.fieldCount(); ++i)
        if (const TjzField* found = GetSchemaField(dataSet.field(i), table))
            ApplyProperty(dataSet.field(i), *found, DataMode::Browse, {});
}

const TjzUser* connectionUser(const TjzSchema& schema, Connection& connection, const ConnectionSettings& settings) {
    QString login = settings.userName;
    if (connection.dbms() == Dbms::PostgreSQL) {
        QSqlQuery query = connection.select("SELECT current_user");
        login = query.next() ? query.value(0).toString() : QString();
    }
    return login.isEmpty() ? nullptr : schema.UserByBaseName(login);
}

bool SchemaDataManager::checkRight(TjzRightType right, const TjzObject& object, bool tableFromFields) const {
    // Without a current user nobody may change anything.
    if (!user_)
        return false;
    return const_cast<TjzUser*>(user_)->CheckObjectRight(right, &object, {tableFromFields, true});
}

bool SchemaDataManager::MayRead(const TjzField& field) const {
    return checkRight(TjzRightType::rtGrantSelect, field, false);
}

bool SchemaDataManager::CurrentUserMayRead(const TjzField& field) {
    const auto* schema = dynamic_cast<const TjzSchema*>(field.GetSchema());
    const TjzUser* user = schema ? schema->CurrentUser() : nullptr;
    return !user || SchemaDataManager(*schema, user).MayRead(field);
}

namespace {

/// The field of a column: by its base name, else by the name the database has for it (a reserved word's column is
/// `Unique_` for the field `Unique`).
const TjzField* fieldOfColumn(const TjzTable& table, const QString& column) {
    if (const TjzField* field = table.FieldByBaseName(column))
        return field;
    for (int i = 0; i < table.Fields().GetCount(); ++i)
        if (const TjzField* field = table.Fields().GetItem(i);
            field && isSqlName(field->GetBaseName()) && CText(physicalName(field->GetBaseName()), column))
            return field;
    return nullptr;
}

} // namespace

const TjzField* SchemaDataManager::GetSchemaField(const DataField& field, const TjzTable* table) const {
    if (const int hash = field.name.indexOf('#'); hash >= 1)
        if (const TjzTable* named = schema_.TableByNames(field.name.left(hash), false))
            if (const TjzField* found = fieldOfColumn(*named, field.name.mid(hash + 1)))
                return found;
    return table ? fieldOfColumn(*table, field.name) : nullptr;
}

void SchemaDataManager::ApplyProperties(DataSet& dataSet, const QString& tableBaseName, DataMode mode) const {
    ApplyProperties(dataSet, schema_.TableByBaseName(tableBaseName), mode);
}

void SchemaDataManager::ApplyProperties(DataSet& dataSet, const TjzTable* table, DataMode mode) const {
    const bool outer = table && table->Outer();
    std::vector<const TjzField*> found(dataSet.fieldCount(), nullptr);
    std::set<const TjzTable*> tables;
    const TjzTable* context = table;
    for (int i = 0; i < dataSet.fieldCount(); ++i) {
        found[i] = GetSchemaField(dataSet.field(i), context);
        if (found[i]) {
            tables.insert(found[i]->Table());
            if (!context)
                context = found[i]->Table();
        }
    }
    const ApplyOptions options{.addTableTitle = !outer && tables.size() > 1};
    for (int i = 0; i < dataSet.fieldCount(); ++i)
        if (found[i])
            ApplyProperty(dataSet.field(i), *found[i], mode, options);
}

// Over 60 lines: one short rule of the field's properties after another, each in the order that the next relies on.
void SchemaDataManager::ApplyProperty(DataField& field, const TjzField& schemaField, DataMode mode,
                                      ApplyOptions options) const {
    const TjzTable* table = schemaField.Table();
    if (table && table->ObjectMode() == TjzObjectMode::omPersistent &&
        schemaField.ObjectMode() != TjzObjectMode::omPersistent) {
        field.readOnly = true;
        field.required = false;
    }
    if (schemaField.DataType() == TjzFieldDataType::fdMoney)
        field.displayFormat = "#,##0.00";
    if (const TjzFieldMode* fieldMode = schemaField.FieldMode()) {
        if (!options.notSetRequired)
            field.required = fieldMode->Required() || !schemaField.Allownull();
        // A field mode's title names the mode ("Текст"), which many fields share; the field's own caption comes first.
        field.caption = !schemaField.Title().isEmpty() ? schemaField.Title() : fieldMode->Title();
        field.editMask = fieldMode->EditMask();
        if (fieldMode->DisplayWidth() != 0)
            field.displayWidth = fieldMode->DisplayWidth();
        field.alignment = fieldMode->Alignment();
        if (fieldMode->ReadOnly())
            field.readOnly = true;
        field.visible = fieldMode->Visible();
        field.attributeSet = fieldMode->Title();
        field.customConstraint = fieldMode->CustomConstraint();
        field.constraintErrorMessage = fieldMode->ConstraintMessage();
        if (showsLookup(fieldMode->Represent())) {
            field.alignment = TAlignment::taLeftJustify;
            field.getText = textHook(schema_.OnLookupFieldGetText, schemaField);
        } else if (fieldMode->Represent() == TjzRepresentation::rpArea) {
            field.getText = textHook(schema_.OnAreaFieldGetText, schemaField);
        }
        if (field.type == QMetaType::QDateTime || field.type == QMetaType::QDate || isNumeric(field.type))
            field.displayFormat = fieldMode->DisplayFormat();
        if (isNumeric(field.type))
            field.editFormat = fieldMode->EditFormat();
        if (fieldMode->MinValue() != 0 || fieldMode->MaxValue() != 0) {
            const bool integer = isInteger(field.type);
            field.minValue = integer ? std::nearbyint(fieldMode->MinValue()) : fieldMode->MinValue();
            field.maxValue = integer ? std::nearbyint(fieldMode->MaxValue()) : fieldMode->MaxValue();
        }
        if (isNumeric(field.type) && !isInteger(field.type)) {
            if (schemaField.DataType() != TjzFieldDataType::fdInteger)
                field.precision = fieldMode->Precision();
            field.currency = fieldMode->Currency();
        }
    } else {
        field.caption = schemaField.Title();
        if (schemaField.DataType() == TjzFieldDataType::fdImage ||
            schemaField.DataType() == TjzFieldDataType::fdSmallImage) {
            field.alignment = TAlignment::taRightJustify;
            field.getText = textHook(schema_.OnLookupFieldGetText, schemaField);
        }
        if (!options.notSetRequired)
            field.required = !schemaField.Allownull();
    }
    if (!field.readOnly && table) {
        if (readOnlyTableType(table->TableType()))
            field.readOnly = true;
        else if (table->ObjectMode() == TjzObjectMode::omTemporary)
            field.readOnly = table->ReadOnly();
        else if (mode == DataMode::Browse || mode == DataMode::Insert) {
            const bool update = mode == DataMode::Browse;
            field.readOnly =
                !checkRight(update ? TjzRightType::rtGrantUpdate : TjzRightType::rtGrantInsert, schemaField, false);
            if (field.readOnly)
                field.refusal = user_ ? Format("У пользователя «%s» нет права %s значения поля «%s».",
                                               user_->GetBaseName(), update ? "изменять" : "вводить", field.caption)
                                      : Format("Значения поля «%s» меняет только пользователь словаря с правом на это.",
                                               field.caption);
        }
    }
    // SQLite keeps no grants: a new row is written only with values the user may insert.
    field.insertable =
        table && table->ObjectMode() == TjzObjectMode::omPersistent && !readOnlyTableType(table->TableType())
            ? checkRight(TjzRightType::rtGrantInsert, schemaField, false)
            : !field.readOnly;
    ProcessExtendedRTTI(field, schemaField);
    if (table && field.name.compare("ATTACHMENT", Qt::CaseInsensitive) == 0)
        field.readOnly = !checkRight(TjzRightType::rtGrantInsertAttachFile, *table, true);
    if (options.addTableTitle && table)
        field.caption += " (" + table->Title() + ")";
    field.tag = &schemaField;
}

} // namespace kivo::db
