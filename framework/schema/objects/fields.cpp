#include "framework/schema/objects/fields.h"

#include "framework/core/text.h"
#include "framework/schema/application/klasses.h"
#include "framework/schema/application/settings.h"
#include "framework/schema/objects/field_modes.h"
#include "framework/schema/objects/indices.h"
#include "framework/schema/objects/relations.h"
#include "framework/schema/objects/schema.h"
#include "framework/schema/objects/tables.h"

#include <QCollator>

namespace kivo::schema {

const ClassDescriptor& TjzField::staticDescriptor() {
    static const ClassDescriptor descriptor(
        "TjzField", &TjzSystemObjectWithGlyph::staticDescriptor(), maker<TjzField>(),
        {
            publishedID(),
            publishedBaseName(),
            accessor("BaseNameSQL", &TjzField::BaseNameSQL),
            publishedTitle(),
            publishedHint(),
            Property{.name = "Table",
                     .kind = PropertyKind::Object,
                     .object = [](TgxPropertyObject& of) -> TgxPropertyObject* {
                         return static_cast<TjzField&>(of).Table();
                     }},
            accessor("DataType", &TjzField::DataType, &TjzField::SetDataType, fieldDataTypeNames),
            typed(accessor("FieldModeID", &TjzField::FieldModeID, &TjzField::SetFieldModeID), "TjzKeyType"),
            accessor("Formula", &TjzField::Formula, &TjzField::SetFormula),
            accessor("DefaultValue", &TjzField::DefaultValue, &TjzField::SetDefaultValue),
            accessor("Precision", &TjzField::Precision, &TjzField::SetPrecision),
            accessor("Scale", &TjzField::Scale, &TjzField::SetScale),
            accessor("Length", &TjzField::Length, &TjzField::SetLength),
            accessor("Allownull", &TjzField::Allownull, &TjzField::SetAllownull),
            accessor("FieldProperties", &TjzField::FieldProperties, &TjzField::SetFieldProperties),
            accessor("ObjectTypeWork", &TjzObject::ObjectTypeWork, nullptr, memberNames(TjzObjectTypeWork{})),
            typed(accessor("TableID", &TjzField::TableID, &TjzField::SetTableID), "TjzKeyType"),
            accessor("GeometryType", &TjzField::GeometryType, nullptr, fieldGeometryTypeNames),
        });
    return descriptor;
}

void TjzField::Create(TjzCustomSchema* schema, TjzObjectMode mode) {
    TjzSystemObjectWithGlyph::Create(schema, mode);
    relationsMode_ = ObjectMode();
}

TjzRelations& TjzField::Relations() const {
    if (!relations_) {
        auto& self = const_cast<TjzField&>(*this);
        relations_ = childCollection<TjzRelations>(self, GetSchema(), TjzObjectsStorageType::stWithRoot, false);
        relations_->SetObjectMode(relationsMode_);
        relations_->SetFilter(TjzObjects::everyItemFilter, Variant());
    }
    return *relations_;
}

void TjzField::RefreshRelations() {
    if (relations_)
        relations_->RefreshCash(true);
}

TjzTable* TjzField::Table() const {
    if (table_)
        return table_;
    if (const TjzSchema* schema = Schema())
        table_ = schema->GetTableByID(tableId_);
    return table_;
}

void TjzField::SetDataType(TjzFieldDataType value) {
    AddModifyProperty("DataType", static_cast<int>(dataType_), static_cast<int>(value));
    if (value != dataType_) {
        switch (value) {
        case TjzFieldDataType::fdInteger:
            SetLength(4);
            break;
        case TjzFieldDataType::fdInt64:
        case TjzFieldDataType::fdMoney:
        case TjzFieldDataType::fdDatetime:
            SetLength(8);
            break;
        case TjzFieldDataType::fdChar:
            SetLength(1);
            break;
        default:
            break;
        }
    }
    dataType_ = value;
}

void TjzField::SetFieldModeID(const Variant& value) {
    fieldModeReady_ = false;
    const Variant key = value.isNothing() ? Variant(0) : value;
    AddModifyProperty("FieldModeID", fieldModeId_, key);
    fieldMode_ = nullptr;
    fieldModeId_ = key;
}

TjzFieldMode* TjzField::GetFieldMode() const {
    if (!fieldModeReady_) {
        fieldMode_ = nullptr;
        if (const TjzSchema* schema = Schema(); schema && !fieldModeId_.isNothing())
            fieldMode_ = schema->FieldModes().GetItemByID(fieldModeId_);
        fieldModeReady_ = true;
    }
    return fieldMode_;
}

void TjzField::SetFieldMode(TjzFieldMode* mode) {
    SetFieldModeID(mode ? mode->ID() : Variant(0));
    fieldMode_ = mode;
    fieldModeReady_ = true;
}

void TjzField::SetFormula(const QString& value) {
    setLogged("Formula", formula_, value);
}

void TjzField::SetDefaultValue(const QString& value) {
    setLogged("DefaultValue", defaultValue_, value);
}

void TjzField::SetPrecision(int value) {
    setLogged("Precision", precision_, value);
}

int TjzField::Scale() const {
    return dataType_ == TjzFieldDataType::fdDecimal && scale_ == 0 ? length_ : scale_;
}

void TjzField::SetScale(int value) {
    setLogged("Scale", scale_, value);
}

void TjzField::SetLength(int value) {
    setLogged("Length", length_, value);
}

void TjzField::SetAllownull(bool value) {
    setLogged("Allownull", allownull_, value);
}

void TjzField::SetFieldProperties(int value) {
    setLogged("FieldProperties", fieldProperties_, value);
}

const Variant& TjzField::TableID() const {
    if (tableId_.isNull())
        if (const TjzTable* table = table_)
            tableId_ = table->ID();
    return tableId_;
}

void TjzField::SetTableID(const Variant& value) {
    AddModifyProperty("TableID", TableID(), value);
    tableId_ = value;
}

TjzFieldGeometryType TjzField::GeometryType() const {
    return length_ >= 1 && length_ <= 6 ? static_cast<TjzFieldGeometryType>(length_) : TjzFieldGeometryType::sgtUnknown;
}

bool TjzField::KeyField() const {
    const TjzTable* table = Table();
    return table && table->PrimaryKeyField() == this;
}

bool TjzField::IsLookup() const {
    static const std::set<TjzRepresentation> lookups{TjzRepresentation::rpMasterForm,
                                                     TjzRepresentation::rpClassificator,
                                                     TjzRepresentation::rpClassificatorComboBox,
                                                     TjzRepresentation::rpAddress,
                                                     TjzRepresentation::rpKvartalMasterKN,
                                                     TjzRepresentation::rpUserName,
                                                     TjzRepresentation::rpGUID,
                                                     TjzRepresentation::rpMasterFormEx,
                                                     TjzRepresentation::rpClassificatorLabel};
    const TjzFieldMode* mode = FieldMode();
    return mode && lookups.contains(mode->Represent());
}

int TjzField::IndexCount() const {
    const TjzTable* table = Table();
    int count = 0;
    if (table)
        for (int i = 0; i < table->Indices().GetCount(); ++i)
            if (const TjzIndex* index = table->Indices().GetItem(i); index && index->HasField(*this))
                ++count;
    return count;
}

TjzIndex* TjzField::GetIndex(int position) const {
    const TjzTable* table = Table();
    if (table)
        for (int i = 0; i < table->Indices().GetCount(); ++i)
            if (TjzIndex* index = table->Indices().GetItem(i); index && index->HasField(*this) && position-- == 0)
                return index;
    return nullptr;
}

void TjzField::DoAfterLoad() {
    TjzSystemObjectWithGlyph::DoAfterLoad();
    if (!FieldMode() && !fieldModeId_.isNothing()) {
        fieldModeId_ = 0;
        fieldModeReady_ = false;
    }
    TjzSchema* schema = Schema();
    if (!schema || schema->WorkMode() == TjzSchemaWorkMode::wmSystem || FieldMode())
        return;
    TjzRepresentation represent;
    switch (dataType_) {
    case TjzFieldDataType::fdBit:
        represent = TjzRepresentation::rpCheckBox;
        break;
    case TjzFieldDataType::fdGUID:
        represent = TjzRepresentation::rpGUID;
        break;
    case TjzFieldDataType::fdText:
        represent = TjzRepresentation::rpMemo;
        break;
    default:
        return;
    }
    TjzFieldModes& modes = schema->FieldModes();
    auto mode = std::static_pointer_cast<TjzFieldMode>(modes.GetNewObject(TjzObjectMode::omTemporary));
    mode->SetBaseName(GetBaseName() + "_FM");
    mode->SetTitle(Title());
    mode->SetRepresent(represent);
    modes.Add(*mode);
    fieldModeId_ = mode->ID();
    fieldMode_ = mode.get();
    fieldModeReady_ = true;
}

void TjzField::Edit() {
    TjzSystemObjectWithGlyph::Edit();
    Relations().Edit();
}

void TjzField::Post() {
    TjzSystemObjectWithGlyph::Post();
    if (relations_)
        relations_->Post();
}

void TjzField::ValidatePropertyValue(const QString& name, const Variant& value) {
    checkBaseName(name, value);
}

void TjzField::SetBaseName(const QString& value) {
    const TjzSchema* schema = Schema();
    if (ObjectMode() == TjzObjectMode::omPersistent && schema && schema->State() == TjzSchemaState::ssOpen)
        ValidatePropertyValue("Basename", value);
    TjzSystemObjectWithGlyph::SetBaseName(value);
}

bool TjzField::GetIsSystem() const {
    if (const TjzTable* table = Table())
        return table->IsSystemObject();
    return TjzSystemObjectWithGlyph::GetIsSystem();
}

namespace {

/// A mode key that reads as "-1": no mode. A whole number is compared as one, so that checking every field of a
/// schema makes no text of each key.
bool isUnsetMode(const Variant& key) {
    if (key.type() == VarType::Integer || key.type() == VarType::Int64)
        return V2I64(key) == -1;
    return V2S(key) == "-1";
}

} // namespace

bool TjzField::CheckObjects(TjzCheckObjectResult& result) {
    TjzSystemObjectWithGlyph::CheckObjects(result);
    result = TjzCheckObjectResult::crDelete;
    const bool hasTable = Table() != nullptr;
    if (fieldModeId_.isNothing() || isUnsetMode(fieldModeId_)) {
        Edit();
        SetFieldModeID(0);
        Post();
        result = TjzCheckObjectResult::crModyfited;
        return false;
    }
    return hasTable;
}

void TjzField::InternalDelete(bool realMode) {
    TjzSystemObjectWithGlyph::InternalDelete(realMode);
    if (realMode)
        Relations().StoredDelete();
}

bool TjzField::AllowAssignProperty(const QString& name, Variant& value) {
    if (CText(name, "FieldModeID"))
        return false;
    if (CText(name, "TableID") && V2S(TableID()) != "-1")
        return false;
    return TjzSystemObjectWithGlyph::AllowAssignProperty(name, value);
}

void TjzField::AssignObject(TjzObject& source, TjzOldNewObjects* oldNew, TjzAppendMode mode,
                            const TjzObjectAssignCheck& check) {
    TjzSystemObjectWithGlyph::AssignObject(source, oldNew, mode, check);
    auto& other = static_cast<TjzField&>(source);
    TjzFieldMode* sourceMode = other.FieldMode();
    TjzFieldMode* target = nullptr;
    if (oldNew && sourceMode && sourceMode->ObjectMode() != TjzObjectMode::omTemporary)
        target = static_cast<TjzFieldMode*>(oldNew->NewObjectByOldObject(*sourceMode));
    if (!target && sourceMode && Schema())
        target = Schema()->FieldModes().GetItemsByBaseName(sourceMode->GetBaseName());
    if (target)
        SetFieldMode(target);
}

void TjzField::MergeObject(TjzObject& source, TjzOldNewObjects* oldNew, TjzAppendMode mode) {
    mergeByAssigning(source, oldNew, mode);
}

void TjzField::GetRelatedObjects(std::vector<ObjectPtr>& objects) {
    TjzSystemObjectWithGlyph::GetRelatedObjects(objects);
    if (TjzTable* table = Table())
        objects.push_back(table->self());
    if (TjzFieldMode* mode = FieldMode()) {
        objects.push_back(mode->self());
        if (mode->Represent() == TjzRepresentation::rpClassificator ||
            mode->Represent() == TjzRepresentation::rpClassificatorComboBox)
            if (TjzKlass* klass = mode->Klass())
                objects.push_back(klass->self());
    }
}

QString TjzField::GetKeyObjectName() const {
    const TjzTable* table = Table();
    return table ? table->GetBaseName() + '.' + GetBaseName() : GetBaseName();
}

QString TjzField::GetKeyObjectTitle() const {
    const TjzTable* table = Table();
    return table ? table->Title() + '.' + Title() : Title();
}

// The collection.

const ClassDescriptor& TjzFields::staticDescriptor() {
    static const ClassDescriptor descriptor("TjzFields", &TjzSystemObjects::staticDescriptor(), maker<TjzFields>(), {},
                                            collectionOf(&TjzField::staticDescriptor));
    return descriptor;
}

TjzTable* TjzFields::Table() const {
    return dynamic_cast<TjzTable*>(Owner());
}

bool TjzFields::HasFieldDataType(TjzFieldDataType type) {
    for (int i = 0; i < GetCount(); ++i)
        if (const TjzField* field = GetItem(i); field && field->DataType() == type)
            return true;
    return false;
}

TjzField* TjzFields::GetGUIDField() {
    for (int i = 0; i < GetCount(); ++i)
        if (TjzField* field = GetItem(i); field && field->DataType() == TjzFieldDataType::fdGUID)
            return field;
    return nullptr;
}

void TjzFields::SetFieldsTable(TjzTable* table) {
    for (int i = 0; i < GetCount(); ++i)
        if (TjzField* field = GetItem(i))
            field->SetCachedTable(table);
}

void TjzFields::SetIDSubElements(const Variant& id) {
    Edit();
    for (int i = 0; i < GetCount(); ++i) {
        TjzField* field = GetItem(i);
        if (!field)
            continue;
        const bool edit = field->ObjectStatus() == TjzObjectStatus::osNormal;
        if (edit)
            field->Edit();
        field->SetTableID(id);
        if (edit)
            field->Post();
    }
    Post();
}

void TjzFields::GetAliases(QStringList& names) {
    names.clear();
    for (int i = 0; i < GetCount(); ++i)
        if (const TjzField* field = GetItem(i); field && !field->Title().isEmpty())
            names << field->GetBaseName() + '=' + field->Title();
}

void TjzFields::SortFields() {
    std::vector<TjzObject*> items = mainItems();
    if (StorageType() == TjzObjectsStorageType::stWithRoot) {
        items.clear();
        for (int i = 0; i < GetCount(); ++i)
            items.push_back(GetItem(i));
    }
    const auto key = [](const TjzObject* object) {
        const auto* field = static_cast<const TjzField*>(object);
        QString text = field->FieldMode() ? field->FieldMode()->Title() : field->Title();
        return text.isEmpty() ? field->GetBaseName() : text;
    };
    QCollator collator;
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    std::stable_sort(items.begin(), items.end(),
                     [&](const TjzObject* a, const TjzObject* b) { return collator.compare(key(a), key(b)) < 0; });
    if (StorageType() == TjzObjectsStorageType::stRoot) {
        std::vector<ObjectPtr> held;
        for (TjzObject* item : items)
            held.push_back(item->self());
        for (TjzObject* item : items)
            removeMain(*item);
        for (const ObjectPtr& item : held)
            appendMain(*item);
    }
}

void TjzFields::Add(TjzObject& object) {
    TjzSystemObjects::Add(object);
    if (ObjectStatus() != TjzObjectStatus::osNormal)
        if (TjzTable* table = Table())
            table->SetDetailFieldVisible(static_cast<TjzField*>(&object), true);
}

void TjzFields::Delete(TjzObject& object) {
    if (ObjectStatus() != TjzObjectStatus::osNormal)
        if (TjzTable* table = Table(); table && table->ObjectStatus() == TjzObjectStatus::osEdit) {
            table->SetDetailFieldVisible(static_cast<TjzField*>(&object), false);
            table->SetTreeFieldVisible(static_cast<TjzField*>(&object), false);
        }
    TjzSystemObjects::Delete(object);
}

void TjzFields::RegisterNames(const RegisterNamesCallback& registerSystem, const RegisterNamesCallback&) {
    registerSystem("RFIELDS", TjzTable::staticDescriptor());
}

bool TjzFields::InternalCheckAdd(TjzObject& object) {
    auto& field = static_cast<TjzField&>(object);
    TjzTable* table = Table() ? Table() : field.Table();
    if (!table && !Owner())
        return true;
    if (Trim(field.GetBaseName()).isEmpty())
        SchemaError("Имя поля не должно быть пустым", nullptr, &field, "BaseName");
    if (Trim(field.Title()).isEmpty())
        SchemaError("Заголовок поля не должно быть пустым", nullptr, &field, "Title");
    if (field.DataType() == TjzFieldDataType::fdString && field.Length() == 0)
        SchemaErrorFmt("Поле %s таблицы %s с типом строка не должно быть с нулевой длиной", nullptr, &field, "Length",
                       field.GetBaseName(), table ? table->GetBaseName() : QString());
    if (table)
        if (const TjzField* other = table->Fields().FieldByBaseName(field.GetBaseName()); other && other != &field)
            SchemaErrorFmt("Имя поля %s таблицы %s должно быть уникальным", nullptr, &field, "BaseName",
                           other->GetBaseName(), table->GetBaseName());
    return true;
}

bool TjzFields::IsFilterValid(TjzObject& object) {
    const TjzTable* table = Table();
    return table && jzKeyEqual(table->ID(), static_cast<TjzField&>(object).TableID());
}

TjzObject* TjzFields::GetMirrorObject(TjzObject& object) {
    auto& field = static_cast<TjzField&>(object);
    if (Table())
        return FieldByBaseName(field.GetBaseName());
    const TjzTable* sourceTable = field.Table();
    const TjzSchema* schema = Schema();
    if (!sourceTable || !schema)
        return nullptr;
    TjzTable* table = schema->TableByBaseName(sourceTable->GetBaseName());
    return table ? table->FieldByBaseName(field.GetBaseName()) : nullptr;
}

void TjzFields::DoAfterLoad() {
    TjzSystemObjects::DoAfterLoad();
    if (Table())
        if (TjzSchema* schema = Schema();
            schema && schema->Settings().ReadInteger("Common", "SortSchemaTableFields", 0))
            SortFields();
}

Variant TjzFields::GetNewID(TjzObjectMode mode) {
    if (Table())
        if (TjzSchema* schema = Schema())
            return schema->Fields().GetNewID(mode);
    return TjzSystemObjects::GetNewID(mode);
}

ObjectPtr TjzFields::GetNewObject(TjzObjectMode mode) {
    ObjectPtr object = TjzSystemObjects::GetNewObject(mode);
    if (TjzTable* table = Table()) {
        auto& field = static_cast<TjzField&>(*object);
        field.SetBaseName("NewField");
        field.SetTitle("Новое поле");
        field.SetCachedTable(table);
        field.SetTableID(table->ID());
        field.SetAllownull(true);
    }
    return object;
}

} // namespace kivo::schema
