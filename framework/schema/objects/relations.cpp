#include "framework/schema/objects/relations.h"

#include "framework/core/text.h"
#include "framework/core/trace.h"
#include "framework/schema/objects/fields.h"
#include "framework/schema/objects/schema.h"
#include "framework/schema/objects/tables.h"

namespace kivo::schema {

const ClassDescriptor& TjzRelation::staticDescriptor() {
    using R = TjzRelation;
    static const ClassDescriptor descriptor(
        "TjzRelation", &TjzSystemObjectWithGlyph::staticDescriptor(), maker<R>(),
        {
            publishedID(),
            publishedBaseName(),
            publishedTitle(),
            publishedHint(),
            accessor("RelationType", &R::RelationType, &R::SetRelationType, relationTypeNames),
            keyProperty("ParentFieldID", &R::ParentFieldID, &R::SetParentFieldID),
            keyProperty("ParentDisplayFieldID", &R::ParentDisplayFieldID, &R::SetParentDisplayFieldID),
            keyProperty("ChildFieldID", &R::ChildFieldID, &R::SetChildFieldID),
            keyProperty("ChildDisplayFieldID", &R::ChildDisplayFieldID, &R::SetChildDisplayFieldID),
            keyProperty("QueryID", &R::QueryID, &R::SetQueryID),
            keyProperty("FormID", &R::FormID, &R::SetFormID),
            accessor("ActionType", &R::ActionType, &R::SetActionType, actionTypeNames),
            keyProperty("ModuleID", &R::ModuleID, &R::SetModuleID),
            accessor("Visible", &R::Visible, &R::SetVisible),
            accessor("Linked", &R::Linked, &R::SetLinked),
            accessor("DeleteRole", &R::DeleteRole, &R::SetDeleteRole, relationRoleNames),
            accessor("UpdateRole", &R::UpdateRole, &R::SetUpdateRole, relationRoleNames),
        });
    return descriptor;
}

QString TjzRelation::sideName(Side side) {
    static const char* names[] = {"ParentFieldID", "ParentDisplayFieldID", "ChildFieldID", "ChildDisplayFieldID"};
    return names[side];
}

TjzField* TjzRelation::field(Side side) const {
    if (!fields_[side])
        if (const TjzSchema* schema = Schema())
            fields_[side] = schema->GetFieldByID(fieldIds_[side]);
    return fields_[side];
}

void TjzRelation::setFieldID(Side side, const Variant& value) {
    AddModifyProperty(sideName(side), fieldIds_[side], value);
    fieldIds_[side] = value;
    if (const TjzSchema* schema = Schema(); schema && schema->State() == TjzSchemaState::ssOpen)
        fields_[side] = schema->GetFieldByID(value);
    else
        fields_[side] = nullptr;
}

void TjzRelation::setField(Side side, TjzField* value) {
    if (value)
        setFieldID(side, value->ID());
    fields_[side] = value;
}

TjzTable* TjzRelation::ParentTable() const {
    const TjzField* field = ParentField();
    return field ? field->Table() : nullptr;
}

TjzTable* TjzRelation::ChildTable() const {
    const TjzField* field = ChildField();
    return field ? field->Table() : nullptr;
}

void TjzRelation::refreshTables() {
    for (TjzTable* table : {ParentTable(), ChildTable()})
        if (table)
            table->Relations().RefreshCash(true);
    for (TjzField* one : {ParentField(), ChildField()})
        if (one)
            one->RefreshRelations();
}

void TjzRelation::Post() {
    TjzSystemObjectWithGlyph::Post();
    refreshTables();
}

void TjzRelation::Cancel() {
    TjzSystemObjectWithGlyph::Cancel();
    for (TjzField*& cached : fields_)
        cached = nullptr;
}

bool TjzRelation::GetIsSystem() const {
    if (const TjzTable* table = ChildTable())
        return table->IsSystemObject();
    return TjzSystemObjectWithGlyph::GetIsSystem();
}

void TjzRelation::InternalDelete(bool realMode) {
    TjzSystemObjectWithGlyph::InternalDelete(realMode);
    if (realMode)
        refreshTables();
}

bool TjzRelation::AllowAssignProperty(const QString& name, Variant& value) {
    if (CText(name, {"ParentFieldID", "ChildFieldID", "ChildDisplayFieldID", "ParentDisplayFieldID"}))
        return false;
    return TjzSystemObjectWithGlyph::AllowAssignProperty(name, value);
}

std::pair<TjzTable*, TjzTable*> TjzRelation::targetTables(TjzRelation& source, TjzOldNewObjects* oldNew,
                                                          TjzCustomSchema* target) {
    const auto* schema = dynamic_cast<TjzSchema*>(target);
    const auto find = [&](TjzTable* sourceTable) -> TjzTable* {
        if (!sourceTable)
            return nullptr;
        if (oldNew)
            if (auto* table = dynamic_cast<TjzTable*>(oldNew->NewObjectByOldObject(*sourceTable)))
                return table;
        return schema ? schema->TableByBaseName(sourceTable->GetBaseName()) : nullptr;
    };
    return {find(source.ParentTable()), find(source.ChildTable())};
}

void TjzRelation::AssignObject(TjzObject& source, TjzOldNewObjects* oldNew, TjzAppendMode mode,
                               const TjzObjectAssignCheck&) {
    TjzSystemObjectWithGlyph::AssignObject(source, oldNew, mode, {});
    auto& other = static_cast<TjzRelation&>(source);
    const auto [parentTable, childTable] = targetTables(other, oldNew, GetSchema());
    if (!parentTable || !childTable)
        return;
    const auto counterpart = [&](TjzTable* table, const TjzField* sourceField) -> TjzField* {
        if (!sourceField)
            return nullptr;
        TjzField* found = table->FieldByBaseName(sourceField->GetBaseName());
        if (!found)
            gxPrint("Не найдено поле " + sourceField->GetBaseName());
        return found;
    };
    TjzField* parentField = counterpart(parentTable, other.ParentField());
    TjzField* childField = counterpart(childTable, other.ChildField());
    if (const TjzField* display = other.ParentDisplayField())
        if (TjzField* found = parentTable->FieldByBaseName(display->GetBaseName()))
            SetParentDisplayField(found);
    if (const TjzField* display = other.ChildDisplayField())
        if (TjzField* found = childTable->FieldByBaseName(display->GetBaseName()))
            SetChildDisplayField(found);
    if (parentField)
        SetParentField(parentField);
    if (childField)
        SetChildField(childField);
}

void TjzRelation::MergeObject(TjzObject& source, TjzOldNewObjects* oldNew, TjzAppendMode mode) {
    mergeByAssigning(source, oldNew, mode);
}

void TjzRelation::GetRelatedObjects(std::vector<ObjectPtr>& objects) {
    if (TjzTable* table = ChildTable())
        objects.push_back(table->self());
    if (TjzTable* table = ParentTable())
        objects.push_back(table->self());
    for (TjzField* one : {ChildField(), ParentField(), ChildDisplayField(), ParentDisplayField()})
        if (one) {
            objects.push_back(one->self());
            one->GetRelatedObjects(objects);
        }
}

const ClassDescriptor& TjzRelations::staticDescriptor() {
    static const ClassDescriptor descriptor("TjzRelations", &TjzSystemObjects::staticDescriptor(),
                                            maker<TjzRelations>(), {}, collectionOf(&TjzRelation::staticDescriptor));
    return descriptor;
}

TjzTable* TjzRelations::PrimaryTable() const {
    if (auto* table = dynamic_cast<TjzTable*>(Owner()))
        return table;
    if (auto* field = dynamic_cast<TjzField*>(Owner()))
        return field->Table();
    return nullptr;
}

int TjzRelations::GetRelationCountByField(const TjzField& field) {
    int count = 0;
    for (int i = 0; i < GetCount(); ++i)
        if (const TjzRelation* relation = GetItem(i);
            relation && (relation->ParentField() == &field || relation->ChildField() == &field))
            ++count;
    return count;
}

TjzRelation* TjzRelations::GetRelationsByField(const TjzField& field) {
    for (int i = 0; i < GetCount(); ++i)
        if (TjzRelation* relation = GetItem(i);
            relation && (relation->ParentField() == &field || relation->ChildField() == &field))
            return relation;
    return nullptr;
}

int TjzRelations::GetRelationsByField(const TjzField& field, std::vector<TjzRelation*>& relations) {
    int count = 0;
    for (int i = 0; i < GetCount(); ++i)
        if (TjzRelation* relation = GetItem(i);
            relation && (relation->ParentField() == &field || relation->ChildField() == &field)) {
            relations.push_back(relation);
            ++count;
        }
    return count;
}

ObjectPtr TjzRelations::GetNewObject(TjzObjectMode) {
    ObjectPtr object = TjzSystemObjects::GetNewObject(TjzObjectMode::omPersistent);
    object->SetTitle("Новая связь");
    object->SetBaseName("NewRelation");
    return object;
}

void TjzRelations::RegisterNames(const RegisterNamesCallback& registerSystem, const RegisterNamesCallback&) {
    registerSystem("rrelations", TjzTable::staticDescriptor());
}

bool TjzRelations::InternalCheckAdd(TjzObject& object) {
    auto& relation = static_cast<TjzRelation&>(object);
    if (!relation.ParentField() || !relation.ChildField())
        SchemaError("Требуется назначить поля связи");
    return true;
}

bool TjzRelations::IsFilterValid(TjzObject& object) {
    auto& relation = static_cast<TjzRelation&>(object);
    if (auto* field = dynamic_cast<TjzField*>(Owner()))
        return relation.ChildField() == field || relation.ParentField() == field;
    if (auto* table = dynamic_cast<TjzTable*>(Owner()))
        return relation.ChildTable() == table || relation.ParentTable() == table;
    return false;
}

void TjzRelations::AfterAddToRoot(TjzObject& object) {
    TjzSystemObjects::AfterAddToRoot(object);
    if (const TjzSchema* schema = Schema(); schema && schema->State() == TjzSchemaState::ssOpen)
        static_cast<TjzRelation&>(object).refreshTables();
}

std::vector<TjzObject*> TjzRelations::EveryItemCandidates(TjzObjects& root) {
    std::vector<const TjzField*> fields;
    if (const auto* field = dynamic_cast<const TjzField*>(Owner()))
        fields.push_back(field);
    else if (const auto* table = dynamic_cast<const TjzTable*>(Owner()))
        for (int i = 0; i < table->Fields().GetCount(); ++i)
            fields.push_back(table->Fields().GetItem(i));
    else
        return TjzSystemObjects::EveryItemCandidates(root);
    std::vector<TjzObject*> candidates;
    QSet<const TjzObject*> seen;
    for (const TjzField* field : fields)
        for (const char* side : {"ParentFieldID", "ChildFieldID"})
            for (TjzObject* relation : root.ItemsWithValue(side, field ? field->ID() : Variant()))
                if (field && !seen.contains(relation)) {
                    seen.insert(relation);
                    candidates.push_back(relation);
                }
    // In the root's order, as a walk would give them.
    std::sort(candidates.begin(), candidates.end(),
              [&root](TjzObject* a, TjzObject* b) { return root.IndexOf(*a) < root.IndexOf(*b); });
    return candidates;
}

bool TjzRelations::AllowAppendObject(TjzObject& object, TjzOldNewObjects* oldNew, TjzAppendMode mode) {
    if (!TjzSystemObjects::AllowAppendObject(object, oldNew, mode))
        return false;
    auto& relation = static_cast<TjzRelation&>(object);
    const auto [parentTable, childTable] = TjzRelation::targetTables(relation, oldNew, GetSchema());
    const auto refuse = [&](const QString& why) {
        if (oldNew)
            oldNew->ErrorString() << Format("Связь %s не добавлена: %s", relation.GetBaseName(), why);
        return false;
    };
    if (!parentTable || !childTable)
        return refuse("нет её таблицы");
    const auto has = [](TjzTable* table, const TjzField* field) {
        return !field || table->FieldByBaseName(field->GetBaseName());
    };
    for (const auto& [table, field] :
         {std::pair{parentTable, relation.ParentField()}, std::pair{childTable, relation.ChildField()}})
        if (!field || !has(table, field)) {
            gxPrint("Не найдено поле " + (field ? field->GetBaseName() : QString()));
            return refuse("не найдено поле " + (field ? field->GetBaseName() : QString()));
        }
    if (!has(parentTable, relation.ParentDisplayField()) || !has(childTable, relation.ChildDisplayField()))
        return refuse("не найдено поле отображения");
    return true;
}

} // namespace kivo::schema
