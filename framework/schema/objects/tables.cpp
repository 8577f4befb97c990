#include "framework/schema/objects/tables.h"

#include "framework/core/numbers.h"
#include "framework/core/text.h"
#include "framework/schema/application/coord_systems.h"
#include "framework/schema/core/packages.h"
#include "framework/schema/objects/field_modes.h"
#include "framework/schema/objects/fields.h"
#include "framework/schema/objects/graph_schemas.h"
#include "framework/schema/objects/indices.h"
#include "framework/schema/objects/relations.h"
#include "framework/schema/objects/schema.h"
#include "framework/schema/objects/system_tables.h"
#include "framework/schema/objects/users.h"

#include <QCollator>

namespace kivo::schema {
namespace {

/// The delimited text of a field list: an entry with a blank, a comma or a quote goes in quotes.
QString delimitedText(const QStringList& list) {
    QStringList pieces;
    for (const QString& entry : list) {
        if (entry.contains(' ') || entry.contains(',') || entry.contains('"'))
            pieces << '"' + QString(entry).replace("\"", "\"\"") + '"';
        else
            pieces << entry;
    }
    return pieces.join(',');
}

/// Entries separated by commas and, outside quotes, by blanks.
QStringList parseDelimited(const QString& text) {
    QStringList list;
    QString current;
    bool quoted = false;
    bool any = false;
    for (int i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (quoted) {
            if (c == '"' && i + 1 < text.size() && text[i + 1] == '"') {
                current += '"';
                ++i;
            } else if (c == '"') {
                quoted = false;
            } else {
                current += c;
            }
        } else if (c == '"') {
            quoted = true;
            any = true;
        } else if (c == ',' || c == ' ') {
            if (any || !current.isEmpty())
                list << current;
            current.clear();
            any = false;
        } else {
            current += c;
            any = true;
        }
    }
    if (any || !current.isEmpty())
        list << current;
    return list;
}

int indexOfText(const QStringList& list, const QString& name) {
    for (int i = 0; i < list.size(); ++i)
        if (CText(list[i], name))
            return i;
    return -1;
}

} // namespace

const ClassDescriptor& TjzTable::staticDescriptor() {
    static const ClassDescriptor descriptor(
        "TjzTable", &TjzSystemObjectWithGlyph::staticDescriptor(), maker<TjzTable>(),
        {
            accessor("IsApplicationObject", &TjzObject::IsApplicationObject),
            accessor("IsSystemObject", &TjzObject::IsSystemObject),
            typed(accessor("PackageID", &TjzObject::GetPackageID, &TjzObject::SetPackageID), "TjzKeyType"),
            accessor("PackageName", &TjzTable::PackageName),
            accessor("TableType", &TjzTable::TableType, nullptr, tableTypeNames),
            publishedBaseName(),
            accessor("FullName", &TjzTable::GetFullName, &TjzTable::SetFullName),
            publishedID(),
            publishedTitle(),
            publishedRemarka(),
            publishedHint(),
            accessor("KeyFieldNames", &TjzTable::KeyFieldNames),
            accessor("Logged", &TjzTable::Logged, &TjzTable::SetLogged),
            accessor("Outer", &TjzTable::Outer, &TjzTable::SetOuter),
            accessor("OuterSourceName", &TjzTable::OuterSourceName, &TjzTable::SetOuterSourceName),
            Property{.name = "OuterSource",
                     .kind = PropertyKind::Object,
                     .object = [](TgxPropertyObject& of) -> TgxPropertyObject* {
                         return static_cast<TjzTable&>(of).OuterSource();
                     }},
            accessor("Graphical", &TjzTable::Graphical),
            typed(accessor("AspectID", &TjzTable::AspectID, &TjzTable::SetAspectID), "TjzKeyType"),
            accessor("Visible", &TjzTable::Visible, &TjzTable::SetVisible),
            accessor("TreeFields", &TjzTable::TreeFields, &TjzTable::SetTreeFields),
            accessor("TreeFieldsSQL", &TjzTable::TreeFieldsSQL),
            accessor("DetailFields", &TjzTable::DetailFields, &TjzTable::SetDetailFields),
            accessor("DetailFieldsSQL", &TjzTable::DetailFieldsSQL),
            accessor("ForSelectFields", &TjzTable::ForSelectFields),
            accessor("NotGenerate", &TjzTable::NotGenerate),
            accessor("IsTemplate", &TjzTable::IsTemplate),
            Property{.name = "IheritedTable",
                     .kind = PropertyKind::Object,
                     .object = [](TgxPropertyObject& of) -> TgxPropertyObject* {
                         return static_cast<TjzTable&>(of).IheritedTable();
                     }},
        });
    return descriptor;
}

void TjzTable::Create(TjzCustomSchema* schema, TjzObjectMode mode) {
    TjzSystemObjectWithGlyph::Create(schema, mode);
    fields_ = childCollection<TjzFields>(*this, schema, TjzObjectsStorageType::stWithRoot);
    fields_->SetFilter("TableID", ID());
    indices_ = childCollection<TjzIndices>(*this, schema, TjzObjectsStorageType::stWithRoot);
    indices_->SetFilter("TableID", ID());
    relations_ = childCollection<TjzRelations>(*this, schema, TjzObjectsStorageType::stWithRoot);
    relations_->SetFilter(TjzObjects::everyItemFilter, Variant());
}

int TjzTable::FieldCount() const {
    return fields_->GetCount();
}

QString TjzTable::PackageName() const {
    const TjzCustomPackage* package = GetPackage();
    return package ? package->GetBaseName() : QString();
}

TjzTableType TjzTable::TableType() const {
    if (!Outer())
        return TjzTableType::ttNormal;
    const TjzTableType type = GetTableType(outerSourceName_);
    return type == TjzTableType::ttNormal ? TjzTableType::ttOuter : type;
}

QString TjzTable::GetFullName() const {
    if (!fullName_.isEmpty())
        return fullName_;
    if (Outer()) {
        const TjzOuterDataSource* source = OuterSource();
        fullName_ = StrgPrep((source ? source->GetBaseName() + "_" : QString()) + Title(), '_');
    } else {
        fullName_ = StrgPrep(GetBaseName(), '_');
    }
    return fullName_;
}

void TjzTable::SetFullName(const QString& value) {
    AddModifyProperty("FullName", fullName_, value);
    fullName_ = value;
    fullNameChanged();
}

void TjzTable::fullNameChanged() {
    if (const TjzSchema* schema = Schema())
        schema->Tables().fullNamesChanged();
}

void TjzTable::SetLogged(bool value) {
    setLogged("Logged", logged_, value);
}

void TjzTable::SetOuterSourceName(const QString& value) {
    const bool changed = outerSourceName_ != value;
    setLogged("OuterSourceName", outerSourceName_, value);
    // The full name follows a new source, but a load reads the stored full name first and keeps it.
    const TjzSchema* schema = Schema();
    if (changed && !(schema && schema->State() == TjzSchemaState::ssLoading))
        fullName_.clear();
    fullNameChanged();
}

TjzOuterDataSource* TjzTable::OuterSource() const {
    const TjzSchema* schema = Schema();
    return schema && !outerSourceName_.isEmpty()
               ? static_cast<TjzOuterDataSource*>(
                     static_cast<TjzObjects&>(schema->OuterDataSources()).GetItemByBaseName(outerSourceName_))
               : nullptr;
}

bool TjzTable::Graphical() const {
    return fields_->HasFieldDataType(TjzFieldDataType::fdGraphic);
}

void TjzTable::SetAspectID(const Variant& value) {
    setLoggedKey("AspectID", aspectId_, value);
}

bool TjzTable::Visible() const {
    if (aspectId_.isNothing())
        return false;
    const std::optional<int> aspect = TryStrToInt(V2S(aspectId_));
    return aspect && (*aspect == 1 || *aspect == 2);
}

void TjzTable::SetVisible(bool value) {
    SetAspectID(!value ? 0 : Outer() ? 2 : 1);
}

void TjzTable::normalise(QStringList& list) const {
    const TjzSchema* schema = Schema();
    if (!schema || schema->State() != TjzSchemaState::ssOpen)
        return;
    for (int i = list.size() - 1; i >= 0; --i) {
        const TjzField* field = fields_->FieldByBaseName(Trim(list[i]));
        const bool keep =
            field && field->DataType() != TjzFieldDataType::fdGraphic &&
            (ObjectMode() != TjzObjectMode::omPersistent || field->ObjectMode() == TjzObjectMode::omPersistent);
        if (!keep)
            list.removeAt(i);
    }
    if (const TjzField* key = PrimaryKeyField(); key && indexOfText(list, key->GetBaseName()) < 0)
        list << key->GetBaseName();
}

QString TjzTable::listText(QStringList& list, bool normalising) const {
    if (normalising)
        normalise(list);
    return delimitedText(list);
}

QString TjzTable::TreeFields() const {
    return listText(treeFields_, true);
}

QString TjzTable::DetailFields() const {
    return listText(detailFields_, true);
}

void TjzTable::setFieldList(QStringList& list, const QString& propertyName, const QString& value) {
    AddModifyProperty(propertyName, listText(list, true), value);
    list = parseDelimited(value);
}

void TjzTable::SetTreeFields(const QString& value) {
    setFieldList(treeFields_, "TreeFields", value);
}

void TjzTable::SetDetailFields(const QString& value) {
    setFieldList(detailFields_, "DetailFields", value);
}

QString TjzTable::listSQL(const QStringList& list) const {
    QStringList columns;
    for (const QString& entry : list)
        if (const TjzField* field = fields_->FieldByBaseName(Trim(entry)))
            columns << field->BaseNameSQL();
    return columns.join(',');
}

QString TjzTable::TreeFieldsSQL() const {
    return listSQL(treeFields_);
}

QString TjzTable::DetailFieldsSQL() const {
    return listSQL(detailFields_);
}

QString TjzTable::GetForSelectFieldsEx(bool objectFields) const {
    QStringList items;
    for (int i = 0; i < fields_->GetCount(); ++i) {
        const TjzField* field = fields_->GetItem(i);
        if (!field || field->ObjectMode() != TjzObjectMode::omPersistent)
            continue;
        const bool object =
            field->DataType() == TjzFieldDataType::fdGraphic || field->DataType() == TjzFieldDataType::fdXML;
        if (object && !objectFields)
            continue;
        items << field->GetBaseName();
    }
    return items.join(',');
}

QString TjzTable::KeyFieldNames() const {
    auto* self = const_cast<TjzTable*>(this);
    if (TjzExtendedProperties* extended = self->ExtendedProperties();
        extended && extended->GetItemByName("KeyFieldNames"))
        return V2S(extended->GetValueByName("KeyFieldNames"));
    return PrimaryKeyFieldName();
}

bool TjzTable::IsTemplate() const {
    auto* self = const_cast<TjzTable*>(this);
    TjzExtendedProperties* extended = self->ExtendedProperties();
    return extended && extended->ExistAndTrue("Template");
}

bool TjzTable::NotGenerate() const {
    return Outer() || IsTemplate() || ObjectMode() != TjzObjectMode::omPersistent;
}

TjzTable* TjzTable::IheritedTable() const {
    auto* self = const_cast<TjzTable*>(this);
    TjzExtendedProperties* extended = self->ExtendedProperties();
    const TjzSchema* schema = Schema();
    if (!extended || !schema || !extended->HasProperty("Inherited"))
        return nullptr;
    TjzTable* table = schema->TableByBaseName(V2S(extended->GetValueByName("Inherited")));
    return table == this ? nullptr : table;
}

TjzIndex* TjzTable::PrimaryIndex() const {
    for (int i = 0; i < indices_->GetCount(); ++i)
        if (TjzIndex* index = indices_->GetItem(i);
            index && index->IndexType() == TjzIndexType::itPrimary && index->IndexFieldCount() == 1)
            return index;
    return nullptr;
}

TjzField* TjzTable::PrimaryKeyField() const {
    const TjzIndex* index = PrimaryIndex();
    return index ? index->GetIndexField(0).Field() : nullptr;
}

QString TjzTable::PrimaryKeyFieldName() const {
    const TjzField* field = PrimaryKeyField();
    return field ? field->GetBaseName() : QString();
}

TjzField* TjzTable::PrimaryGraphicalField() const {
    return static_cast<TjzField*>(fields_->FirstItem([](const TjzObject& item) {
        return static_cast<const TjzField&>(item).DataType() == TjzFieldDataType::fdGraphic;
    }));
}

bool TjzTable::ContainsData() const {
    const TjzTableType type = TableType();
    return type != TjzTableType::ttUnknown && type != TjzTableType::ttMapInfoWMS &&
           type != TjzTableType::ttMapInfoRaster;
}

TjzField* TjzTable::FieldByBaseName(const QString& baseName) const {
    if (TjzField* field = fields_->FieldByBaseName(baseName))
        return field;
    const TjzSchema* schema = Schema();
    return schema ? schema->GetFieldByBaseName(baseName) : nullptr;
}

TjzField* TjzTable::GetTreeFieldItem(int index) const {
    return fields_->FieldByBaseName(treeFields_.value(index));
}

TjzField* TjzTable::GetDetailFieldItem(int index) const {
    return fields_->FieldByBaseName(detailFields_.value(index));
}

bool TjzTable::GetTreeFieldVisible(const TjzField* field) const {
    return field && indexOfText(treeFields_, field->GetBaseName()) >= 0;
}

bool TjzTable::GetDetailFieldVisible(const TjzField* field) const {
    return field && indexOfText(detailFields_, field->GetBaseName()) >= 0;
}

void TjzTable::setFieldVisible(QStringList& list, const QString& propertyName, const TjzField* field, bool visible) {
    if (!field)
        return;
    const QString old = listText(list, true);
    const int at = indexOfText(list, field->GetBaseName());
    if (visible && at < 0) {
        list << field->GetBaseName();
        AddModifyProperty(propertyName, old, listText(list, true));
    } else if (!visible && at >= 0) {
        list.removeAt(at);
        AddModifyProperty(propertyName, old, listText(list, true));
    }
}

void TjzTable::SetTreeFieldVisible(const TjzField* field, bool visible) {
    setFieldVisible(treeFields_, "TreeFields", field, visible);
}

void TjzTable::SetDetailFieldVisible(const TjzField* field, bool visible) {
    setFieldVisible(detailFields_, "DetailFields", field, visible);
}

bool TjzTable::CheckObjectRight(TjzRightType right) {
    const TjzSchema* schema = Schema();
    TjzUser* user = schema ? schema->CurrentUser() : nullptr;
    return user && user->CheckObjectRight(right, this, TjzGetRigthsOptions::both());
}

void TjzTable::Edit() {
    TjzSystemObjectWithGlyph::Edit();
    fields_->Edit();
    indices_->Edit();
    relations_->Edit();
}

void TjzTable::Post() {
    fields_->Post();
    indices_->Post();
    relations_->Post();
    TjzSystemObjectWithGlyph::Post();
}

void TjzTable::Cancel() {
    TjzSystemObjectWithGlyph::Cancel();
    fields_->Cancel();
    indices_->Cancel();
    relations_->Cancel();
}

void TjzTable::ValidatePropertyValue(const QString& name, const Variant& value) {
    checkBaseName(name, value);
}

void TjzTable::SetBaseName(const QString& value) {
    const bool persistent = ObjectMode() == TjzObjectMode::omPersistent;
    if (persistent)
        ValidatePropertyValue("BaseName", value);
    const QString old = GetBaseName();
    const bool logged = AddModifyProperty("BaseName", old, value);
    TjzObject::SetBaseName(value);
    const TjzSchema* schema = Schema();
    if (logged && persistent && schema && schema->State() == TjzSchemaState::ssOpen) {
        for (int i = 0; i < indices_->GetCount(); ++i) {
            TjzIndex* index = indices_->GetItem(i);
            if (!index || !UpperCase(index->GetBaseName()).startsWith(UpperCase(old)))
                continue;
            const bool edit = index->ObjectStatus() == TjzObjectStatus::osNormal;
            if (edit)
                index->Edit();
            index->SetBaseName(value + index->GetBaseName().mid(old.size()));
            index->Post();
        }
    }
    if (persistent)
        fullName_.clear();
    fullNameChanged();
}

void TjzTable::SetID(const Variant& value) {
    const TjzObjectStatus status = ObjectStatus();
    if (!jzKeyIsNull(ID()) && status != TjzObjectStatus::osEdit && status != TjzObjectStatus::osNew &&
        status != TjzObjectStatus::osLoadingState)
        SchemaError("TjzTable.SetID Идентификатор уже присвоен", nullptr, this, "ID");
    TjzSystemObjectWithGlyph::SetID(value);
    const TjzSchema* schema = Schema();
    if (status != TjzObjectStatus::osNew && status != TjzObjectStatus::osLoadingState && schema &&
        schema->State() != TjzSchemaState::ssLoading) {
        fields_->SetIDSubElements(value);
        indices_->Edit();
        for (int i = 0; i < indices_->GetCount(); ++i) {
            TjzIndex* index = indices_->GetItem(i);
            const bool edit = index->ObjectStatus() == TjzObjectStatus::osNormal;
            if (edit)
                index->Edit();
            index->SetTableID(value);
            if (edit)
                index->Post();
        }
        indices_->Post();
    }
    fields_->SetFilter("TableID", value);
    indices_->SetFilter("TableID", value);
}

bool TjzTable::GetIsSystem() const {
    return isSystemTableName(GetBaseName());
}

bool TjzTable::CheckObjects(TjzCheckObjectResult& result) {
    TjzSystemObjectWithGlyph::CheckObjects(result);
    const TjzField* graphic = PrimaryGraphicalField();
    if (!graphic || !(GetTreeFieldVisible(graphic) && GetDetailFieldVisible(graphic)))
        return true;
    SetTreeFieldVisible(graphic, false);
    SetDetailFieldVisible(graphic, false);
    result = TjzCheckObjectResult::crModyfited;
    return false;
}

void TjzTable::InternalDelete(bool realMode) {
    TjzSystemObjectWithGlyph::InternalDelete(realMode);
    if (!realMode)
        return;
    if (TjzSchema* schema = Schema()) {
        // Every role's rights on the table and on its fields, found by name while the fields still exist.
        const QString fullName = GetFullName();
        TjzRights& rights = schema->Rights();
        rights.Edit();
        for (int i = rights.GetCount() - 1; i >= 0; --i) {
            TjzRight* right = rights.GetItem(i);
            if (right && (CText(right->ObjectFullName(), fullName) ||
                          UCase(right->ObjectFullName()).startsWith(UCase(fullName) + '.')))
                rights.Delete(*right);
        }
        rights.Post();
        TjzCoordSystems& coordSystems = schema->CoordSystems();
        coordSystems.Edit();
        coordSystems.DeleteTableMetadata(*this);
        coordSystems.Post();
    }
    relations_->StoredDelete();
    indices_->SetIndicesTable(this);
    indices_->StoredDelete();
    fields_->SetFieldsTable(this);
    fields_->StoredDelete();
}

bool TjzTable::AllowAssignProperty(const QString& name, Variant& value) {
    if (CText(name, "TreeFields") || CText(name, "DetailFields"))
        return false;
    return TjzSystemObjectWithGlyph::AllowAssignProperty(name, value);
}

void TjzTable::AssignObject(TjzObject& source, TjzOldNewObjects* oldNew, TjzAppendMode mode,
                            const TjzObjectAssignCheck& check) {
    TjzSystemObjectWithGlyph::AssignObject(source, oldNew, mode, check);
    auto& other = static_cast<TjzTable&>(source);
    fields_->Clear();
    fields_->AppendObjects(*other.fields_, oldNew, mode, check);
    indices_->Clear();
    indices_->AppendObjects(*other.indices_, oldNew, mode, check);
    relations_->AppendObjects(*other.relations_, oldNew, mode, check);
    if (const QString tree = other.TreeFields(); !tree.isEmpty() && tree.size() > TreeFields().size())
        SetTreeFields(tree);
    if (const QString detail = other.DetailFields(); !detail.isEmpty() && detail.size() > DetailFields().size())
        SetDetailFields(detail);
}

void TjzTable::MergeObject(TjzObject& source, TjzOldNewObjects* oldNew, TjzAppendMode mode) {
    TjzSystemObjectWithGlyph::MergeObject(source, oldNew, mode);
    auto& other = static_cast<TjzTable&>(source);
    if (Title() != other.Title()) {
        editForMerge();
        SetTitle(other.Title());
    }
    if (Hint() != other.Hint()) {
        editForMerge();
        SetHint(other.Hint());
    }
    mergeFields(other, oldNew, mode);
    mergeIndices(other, oldNew, mode);
    if (const QString tree = other.TreeFields();
        !tree.isEmpty() && FieldCount() == other.FieldCount() && tree != TreeFields()) {
        editForMerge();
        SetTreeFields(tree);
    }
    if (const QString detail = other.DetailFields();
        !detail.isEmpty() && FieldCount() == other.FieldCount() && detail != DetailFields()) {
        editForMerge();
        SetDetailFields(detail);
    }
    if (ObjectStatus() == TjzObjectStatus::osEdit)
        Post();
}

void TjzTable::editForMerge() {
    if (ObjectStatus() != TjzObjectStatus::osEdit && ObjectStatus() != TjzObjectStatus::osNew)
        Edit();
}

void TjzTable::mergeFields(TjzTable& other, TjzOldNewObjects* oldNew, TjzAppendMode mode) {
    for (int i = 0; i < other.fields_->GetCount(); ++i) {
        TjzField* field = other.fields_->GetItem(i);
        if (!field)
            continue;
        if (TjzField* own = fields_->FieldByBaseName(field->GetBaseName())) {
            own->MergeObject(*field, oldNew, mode);
            if (oldNew)
                oldNew->Add(*field, *own);
            continue;
        }
        editForMerge();
        ObjectPtr made = fields_->GetNewObject(field->ObjectMode());
        made->AssignObject(*field, oldNew, mode, {});
        fields_->Add(*made);
        if (oldNew)
            oldNew->Add(*field, *made);
    }
}

void TjzTable::mergeIndices(TjzTable& other, TjzOldNewObjects* oldNew, TjzAppendMode mode) {
    for (int i = 0; i < other.indices_->GetCount(); ++i) {
        TjzIndex* index = other.indices_->GetItem(i);
        if (!index)
            continue;
        if (TjzObject* own = indices_->GetItemByBaseName(index->GetBaseName())) {
            own->MergeObject(*index, oldNew, mode);
            continue;
        }
        editForMerge();
        ObjectPtr made = indices_->GetNewObject(index->ObjectMode());
        try {
            made->AssignObject(*index, oldNew, mode, {});
            indices_->Add(*made);
            if (oldNew)
                oldNew->Add(*index, *made);
        } catch (const EgxException& error) {
            if (oldNew)
                oldNew->ErrorString() << "TjzTable.MergeObject: " + error.message();
        }
    }
}

// The collection.

const ClassDescriptor& TjzTables::staticDescriptor() {
    static const ClassDescriptor descriptor("TjzTables", &TjzSystemObjects::staticDescriptor(), maker<TjzTables>(), {},
                                            collectionOf(&TjzTable::staticDescriptor));
    return descriptor;
}

TjzTable* TjzTables::GetTableByTitle(const QString& title) {
    TjzTable* found = nullptr;
    for (int i = 0; i < GetCount(); ++i)
        if (TjzTable* table = GetItem(i); table && CText(table->Title(), title))
            found = table;
    return found;
}

TjzTable* TjzTables::TableByFullName(const QString& fullName) {
    const int count = GetCount();
    const auto rebuild = [&] {
        fullNames_.clear();
        for (int i = 0; i < count; ++i)
            if (TjzTable* table = GetItem(i); table && !fullNames_.contains(UCase(table->GetFullName())))
                fullNames_.insert(UCase(table->GetFullName()), table->shared_from_this());
        fullNamesCount_ = count;
    };
    if (fullNamesCount_ != count)
        rebuild();
    const auto found = fullNames_.constFind(UCase(fullName));
    if (found == fullNames_.constEnd())
        return nullptr;
    const auto table = std::static_pointer_cast<TjzTable>(found->lock());
    if (table && !table->Deleted() && CText(table->GetFullName(), fullName) && HasObject(*table))
        return table.get();
    rebuild();
    const auto again = fullNames_.constFind(UCase(fullName));
    return again == fullNames_.constEnd() ? nullptr : static_cast<TjzTable*>(again->lock().get());
}

ObjectPtr TjzTables::GetNewTemplate(TjzObjectMode mode) {
    auto table = std::static_pointer_cast<TjzTable>(GetNewObject(mode));
    table->SetBaseName(GetUniqueBaseName());
    table->SetTitle("Новая таблица");
    auto field = std::static_pointer_cast<TjzField>(table->Fields().GetNewObject(mode));
    field->SetBaseName("ID");
    field->SetTitle("ID");
    field->SetDataType(TjzFieldDataType::fdInteger);
    field->SetHint("Ключевое поле");
    field->SetAllownull(false);
    if (const TjzSchema* schema = Schema())
        field->SetFieldMode(schema->FieldModes().GetIdentFieldMode());
    table->Fields().Add(*field);
    table->SetDetailFields("ID");
    table->SetTreeFields("ID");
    auto index = std::static_pointer_cast<TjzIndex>(table->Indices().GetNewObject(mode));
    index->SetBaseName(table->GetBaseName() + "_pk");
    index->AddIndexField(*field, TjzSortOrder::soAsc);
    table->Indices().Add(*index);
    return table;
}

void TjzTables::SortTables() {
    std::vector<TjzObject*> items = mainItems();
    QCollator collator;
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    const auto key = [](const TjzObject* table) {
        return table->Title().isEmpty() ? table->GetBaseName() : table->Title();
    };
    std::stable_sort(items.begin(), items.end(),
                     [&](const TjzObject* a, const TjzObject* b) { return collator.compare(key(a), key(b)) < 0; });
    std::vector<ObjectPtr> held;
    for (TjzObject* item : items)
        held.push_back(item->self());
    // Only the order changes: the objects leave the list and come back, nothing of them is deleted.
    for (TjzObject* item : items)
        removeMain(*item);
    for (const ObjectPtr& item : held)
        appendMain(*item);
}

void TjzTables::RegisterNames(const RegisterNamesCallback& registerSystem, const RegisterNamesCallback&) {
    registerSystem("RTABLES", TjzTable::staticDescriptor());
}

bool TjzTables::InternalCheckAdd(TjzObject& object) {
    auto& table = static_cast<TjzTable&>(object);
    if (Trim(table.GetBaseName()).isEmpty())
        SchemaError("Имя таблицы не должно быть пустым", nullptr, &table, "BaseName");
    if (Trim(table.Title()).isEmpty())
        SchemaError("Заголовок таблицы не должно быть пустым", nullptr, &table, "Title");
    if (table.ObjectMode() == TjzObjectMode::omPersistent) {
        if (TjzObject* other = GetItemByBaseName(table.GetBaseName()); other && other != &table)
            SchemaErrorFmt("Имя таблицы %s должно быть уникальным", nullptr, &table, "BaseName", table.GetBaseName());
    }
    const TjzSchema* schema = Schema();
    if (schema && schema->State() == TjzSchemaState::ssOpen && table.FieldCount() == 0)
        SchemaError("Таблица должна содержать одно поле и больше", nullptr, &table.Fields(), "Fields");
    return true;
}

TjzObject* TjzTables::GetMirrorObject(TjzObject& object) {
    auto& table = static_cast<TjzTable&>(object);
    if (TjzTable* found = TableByFullName(table.GetFullName()))
        return found;
    return GetItemByBaseName(table.GetBaseName());
}

void TjzTables::DoAfterLoad() {
    TjzSystemObjects::DoAfterLoad();
    if (const TjzSchema* schema = Schema(); schema && schema->WorkMode() != TjzSchemaWorkMode::wmSystem)
        SortTables();
}

} // namespace kivo::schema
