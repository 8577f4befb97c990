#include "framework/schema/objects/indices.h"

#include "framework/core/text.h"
#include "framework/core/trace.h"
#include "framework/schema/objects/fields.h"
#include "framework/schema/objects/schema.h"
#include "framework/schema/objects/tables.h"

namespace kivo::schema {

TjzField* TjzIndexField::Field() const {
    if (field_)
        return field_;
    const TjzSchema* schema = index_ ? index_->Schema() : nullptr;
    if (schema)
        field_ = schema->GetFieldByID(fieldId_);
    if (!field_ && index_)
        if (const TjzTable* table = index_->Table())
            field_ = table->Fields().GetItemByID(fieldId_);
    return field_;
}

const ClassDescriptor& TjzIndex::staticDescriptor() {
    using I = TjzIndex;
    static const ClassDescriptor descriptor(
        "TjzIndex", &TjzSystemObject::staticDescriptor(), maker<I>(),
        {
            publishedID(),
            publishedBaseName(),
            typed(accessor("TableID", &I::TableID, &I::SetTableID), "TjzKeyType"),
            accessor("IndexType", &I::IndexType, &I::SetIndexType, indexTypeNames),
            accessor("Unique", &I::Unique, &I::SetUnique),
            accessor("Clustered", &I::Clustered, &I::SetClustered),
            accessor("FillFactor", &I::FillFactor, &I::SetFillFactor),
            Property{.name = "IndexFields",
                     .kind = PropertyKind::Object,
                     .object = [](TgxPropertyObject&) -> TgxPropertyObject* { return nullptr; }},
            accessor("IndexFieldsString", &I::IndexFieldsString),
        });
    return descriptor;
}

TjzTable* TjzIndex::Table() const {
    if (table_)
        return table_;
    const TjzSchema* schema = Schema();
    return schema ? schema->GetTableByID(tableId_) : nullptr;
}

Variant TjzIndex::TableID() const {
    if (const TjzTable* table = table_)
        return table->ID();
    return tableId_;
}

QString TjzIndex::IndexFieldsString() const {
    QStringList names;
    for (const TjzIndexField& field : indexFields_)
        names << (field.Field() ? field.Field()->GetBaseName() : QString());
    return names.join(',');
}

TjzIndexField* TjzIndex::GetIndexField(const QString& baseName) {
    for (TjzIndexField& field : indexFields_)
        if (field.Field() && CText(field.Field()->GetBaseName(), baseName))
            return &field;
    return nullptr;
}

int TjzIndex::AddIndexField(const Variant& fieldId, TjzSortOrder order) {
    AddModifyProperty("IndexFields", 0, 1);
    indexFields_.emplace_back(this, fieldId, order);
    return IndexFieldCount() - 1;
}

int TjzIndex::AddIndexField(const TjzField& field, TjzSortOrder order) {
    return AddIndexField(field.ID(), order);
}

void TjzIndex::DeleteIndexField(int position) {
    AddModifyProperty("IndexFields", IndexFieldCount(), IndexFieldCount() - 1);
    indexFields_.erase(indexFields_.begin() + position);
}

void TjzIndex::ClearIndexFields() {
    if (ObjectStatus() == TjzObjectStatus::osNormal)
        SchemaError("Объект не в режиме редактирования");
    indexFields_.clear();
}

bool TjzIndex::HasField(const TjzField& field) const {
    for (const TjzIndexField& entry : indexFields_)
        if (entry.Field() == &field)
            return true;
    return false;
}

void TjzIndex::SaveState() {
    TjzSystemObject::SaveState();
    indexFieldsOldState_ = indexFields_;
}

void TjzIndex::Post() {
    if (StrgCheck(GetBaseName()))
        SchemaError("Имя объекта должно содержать только буквы и цифры: " + GetBaseName(), nullptr, this, "BaseName");
    if (indexFields_.empty())
        SchemaError("Индекс должен содержать одно поле и больше");
    if (indexType_ == TjzIndexType::itPrimary)
        if (const TjzTable* table = Table())
            for (int i = 0; i < table->Indices().GetCount(); ++i)
                if (const TjzIndex* other = table->Indices().GetItem(i);
                    other && other != this && other->IndexType() == TjzIndexType::itPrimary)
                    SchemaErrorFmt("Таблица %s может иметь только один основной ключ", nullptr, this, "IndexType",
                                   table->GetBaseName());
    TjzSystemObject::Post();
    indexFieldsOldState_.clear();
}

void TjzIndex::Cancel() {
    ClearIndexFields();
    indexFields_ = indexFieldsOldState_;
    indexFieldsOldState_.clear();
    TjzSystemObject::Cancel();
}

bool TjzIndex::GetIsSystem() const {
    if (const TjzTable* table = Table())
        return table->IsSystemObject();
    return TjzSystemObject::GetIsSystem();
}

void TjzIndex::AssignObject(TjzObject& source, TjzOldNewObjects* oldNew, TjzAppendMode mode,
                            const TjzObjectAssignCheck& check) {
    TjzSystemObject::AssignObject(source, oldNew, mode, check);
    auto& other = static_cast<TjzIndex&>(source);
    // Keys differ between schemas: each field is found again by its base name in this index's table.
    const bool editing = ObjectStatus() != TjzObjectStatus::osNormal;
    if (editing)
        indexFields_.clear();
    const TjzTable* table = Table();
    for (const TjzIndexField& entry : other.indexFields_) {
        const TjzField* sourceField = entry.Field();
        const TjzObject* target = sourceField && oldNew ? oldNew->NewObjectByOldObject(*sourceField) : nullptr;
        if (!target && sourceField && table)
            target = table->Fields().FieldByBaseName(sourceField->GetBaseName());
        if (target)
            AddIndexField(target->ID(), entry.SortOrder());
        else {
            const QString line = "TjzIndex.AssignObject Не найдено поле " +
                                 (sourceField ? sourceField->GetBaseName() : V2S(entry.FieldID()));
            gxPrint(line);
            if (oldNew)
                oldNew->ErrorString() << line;
        }
    }
}

void TjzIndex::MergeObject(TjzObject& source, TjzOldNewObjects* oldNew, TjzAppendMode mode) {
    TjzSystemObject::MergeObject(source, oldNew, mode);
}

void TjzIndex::GetRelatedObjects(std::vector<ObjectPtr>& objects) {
    TjzSystemObject::GetRelatedObjects(objects);
    for (const TjzIndexField& field : indexFields_)
        if (TjzField* resolved = field.Field())
            objects.push_back(resolved->self());
    if (TjzTable* table = Table())
        objects.push_back(table->self());
}

const ClassDescriptor& TjzIndices::staticDescriptor() {
    static const ClassDescriptor descriptor("TjzIndices", &TjzSystemObjects::staticDescriptor(), maker<TjzIndices>(),
                                            {}, collectionOf(&TjzIndex::staticDescriptor));
    return descriptor;
}

TjzIndex* TjzIndices::GetPrimaryKeyIndex() {
    for (int i = 0; i < GetCount(); ++i)
        if (TjzIndex* index = GetItem(i); index && index->IndexType() == TjzIndexType::itPrimary)
            return index;
    return nullptr;
}

void TjzIndices::SetIndicesTable(TjzTable* table) {
    for (int i = 0; i < GetCount(); ++i)
        if (TjzIndex* index = GetItem(i))
            index->SetTable(table);
}

ObjectPtr TjzIndices::GetNewObject(TjzObjectMode mode) {
    ObjectPtr object = TjzSystemObjects::GetNewObject(mode);
    auto& index = static_cast<TjzIndex&>(*object);
    index.SetBaseName("NewIndex");
    if (auto* table = dynamic_cast<TjzTable*>(Owner())) {
        index.SetTable(table);
        index.SetBaseName(table->GetBaseName() + "_ind");
        if (GetPrimaryKeyIndex())
            index.SetIndexType(TjzIndexType::itIndex);
    }
    return object;
}

void TjzIndices::RegisterNames(const RegisterNamesCallback& registerSystem, const RegisterNamesCallback&) {
    registerSystem("rindexes,rindexlink", TjzTable::staticDescriptor());
}

bool TjzIndices::InternalCheckAdd(TjzObject& object) {
    auto& index = static_cast<TjzIndex&>(object);
    if (index.ObjectMode() == TjzObjectMode::omTemporary)
        return true;
    if (Trim(index.GetBaseName()).isEmpty())
        SchemaError("Имя индекса не должно быть пустым", nullptr, &index, "BaseName");
    const TjzSchema* schema = Schema();
    if (schema && schema->CheckEdit())
        if (TjzObject* other = GetItemByBaseName(index.GetBaseName()); other && other != &index)
            SchemaErrorFmt("Имя индекса %s должно быть уникальным", nullptr, &index, "BaseName", index.GetBaseName());
    if (Owner() && StorageType() != TjzObjectsStorageType::stRoot) {
        if (schema && schema->State() == TjzSchemaState::ssOpen && index.IndexFieldCount() == 0)
            SchemaError("индекса должен содержать одно поле и больше", nullptr, &index, "Fields");
        if (auto* table = dynamic_cast<TjzTable*>(Owner()); table && index.IndexType() == TjzIndexType::itPrimary)
            for (int i = 0; i < GetCount(); ++i)
                if (TjzIndex* other = GetItem(i);
                    other && other != &index && other->IndexType() == TjzIndexType::itPrimary)
                    SchemaErrorFmt("Таблица %s может иметь только один основной ключ", nullptr, &index, "IndexType",
                                   table->GetBaseName());
    }
    return true;
}

} // namespace kivo::schema
