#include "framework/schema/core/object.h"

#include "framework/schema/core/collection.h"
#include "framework/schema/core/extended.h"
#include "framework/schema/core/packages.h"
#include "framework/schema/core/provider.h"
#include "framework/schema/core/schema.h"

#include "framework/core/trace.h"

namespace kivo::schema {
namespace {

Property readOnly(const QString& name, PropertyKind kind, std::function<Variant(const TgxPropertyObject&)> get,
                  const QStringList& names = {}) {
    Property result{.name = name, .kind = kind, .get = std::move(get), .enumerationNames = names};
    return result;
}

const TjzCustomObject& custom(const TgxPropertyObject& of) {
    return static_cast<const TjzCustomObject&>(of);
}

/// The text of a value for traces; never raises.
QString safeText(const Variant& value) {
    try {
        return V2S(value);
    } catch (const EgxException&) {
        return Str(value);
    }
}

} // namespace

// TjzCustomObject

const ClassDescriptor& TjzCustomObject::staticDescriptor() {
    static const ClassDescriptor descriptor(
        "TjzCustomObject", nullptr, nullptr,
        {
            {.name = "Name",
             .kind = PropertyKind::Integer,
             .get = [](const TgxPropertyObject&) { return Variant(0); },
             .set = [](TgxPropertyObject&, const Variant&) {}},
            {.name = "Tag",
             .kind = PropertyKind::Integer,
             .get = [](const TgxPropertyObject&) { return Variant(0); },
             .set = [](TgxPropertyObject&, const Variant&) {}},
            readOnly("InternalClassName", PropertyKind::Text,
                     [](const TgxPropertyObject& of) { return Variant(of.descriptor().name()); }),
            readOnly(
                "ObjectType", PropertyKind::Enumeration,
                [](const TgxPropertyObject& of) { return Variant(memberName(custom(of).GetObjectType())); },
                memberNames(TjzObjectType{})),
            readOnly(
                "ObjectMode", PropertyKind::Enumeration,
                [](const TgxPropertyObject& of) { return Variant(memberName(custom(of).ObjectMode())); },
                memberNames(TjzObjectMode{})),
            readOnly("RefCount", PropertyKind::Integer, [](const TgxPropertyObject&) { return Variant(0); }),
        });
    return descriptor;
}

TjzCustomObject::TjzCustomObject() = default;
TjzCustomObject::~TjzCustomObject() = default;

TjzCustomSchema* TjzCustomObject::GetSchema() const {
    return link_ ? link_->schema : nullptr;
}

void TjzCustomObject::bindSchema(TjzCustomSchema* schema) {
    link_ = schema ? schema->schemaLink() : nullptr;
}

void TjzCustomObject::SetDBObjectStatus(TjzDBObjectStatus value) {
    const TjzCustomSchema* schema = GetSchema();
    if (!schema ||
        !(schema->State() == TjzSchemaState::ssAnalizing ||
          (schema->State() == TjzSchemaState::ssSave && schema->SaveMode() == TjzSaveMode::smMetaDataPhisical)))
        SchemaError("Схема не в режиме анализа.");
    dbStatus_ = value;
}

bool TjzCustomObject::HasExtendedProperties() const {
    return true;
}

const ClassDescriptor& TjzCustomObject::GetExtendedPropertyClass() const {
    return TjzExtendedProperties::staticDescriptor();
}

TjzExtendedProperties* TjzCustomObject::ExtendedProperties() {
    if (!extendedProperties_ && HasExtendedProperties()) {
        auto made =
            TjzObjects::createOf(GetExtendedPropertyClass(), GetSchema(), TjzObjectsStorageType::stWithRoot, this);
        extendedProperties_ = std::static_pointer_cast<TjzExtendedProperties>(made);
        if (auto* object = dynamic_cast<TjzObject*>(this)) {
            static const QString objectId = "ObjectID";
            extendedProperties_->SetFilter(objectId, object->ID());
            if (object->IsEditing())
                extendedProperties_->Edit();
        }
    }
    return extendedProperties_.get();
}

void TjzCustomObject::dropExtendedProperties() {
    extendedProperties_.reset();
}

TjzCustomHandler* TjzCustomObject::GetHandler() const {
    const TjzCustomSchema* schema = GetSchema();
    const TjzCustomProvider* provider = schema ? schema->GetProvider() : nullptr;
    return provider ? provider->GetHandlerByObject(*this) : nullptr;
}

void TjzCustomObject::ActivateHandlerObject() {
    if (TjzCustomHandler* handler = GetHandler())
        handler->SetHandledObject(this);
}

void TjzCustomObject::ClearStatus() {
    if (modified_)
        dbStatus_ = TjzDBObjectStatus::osdbModify;
    if (newObject_)
        dbStatus_ = TjzDBObjectStatus::osdbRunTimeAdded;
    if (deleted_)
        dbStatus_ = TjzDBObjectStatus::osdbRunTimeDeleted;
    deleted_ = newObject_ = modified_ = false;
    status_ = TjzObjectStatus::osNormal;
}

void TjzCustomObject::CheckSave(QStringList&) {}

// TjzObject

const ClassDescriptor& TjzObject::staticDescriptor() {
    static const ClassDescriptor descriptor("TjzObject", &TjzCustomObject::staticDescriptor(), factoryOf<TjzObject>,
                                            {});
    return descriptor;
}

Property TjzObject::idProperty() {
    return typed(accessor("ID", &TjzObject::ID, &TjzObject::SetID), "TjzKeyType");
}

Property TjzObject::baseNameProperty() {
    return accessor("BaseName", &TjzObject::GetBaseName, &TjzObject::SetBaseName);
}

Property TjzObject::titleProperty() {
    return accessor("Title", &TjzObject::Title, &TjzObject::SetTitle);
}

Property TjzObject::remarkaProperty() {
    return accessor("Remarka", &TjzObject::Remarka, &TjzObject::SetRemarka);
}

Property TjzObject::hintProperty() {
    return accessor("Hint", &TjzObject::Hint, &TjzObject::SetHint);
}

Property TjzObject::packageIdProperty() {
    return typed(accessor("PackageID", &TjzObject::GetPackageID, &TjzObject::SetPackageID), "TjzKeyType");
}

TjzObject::TjzObject() {
    id_ = jzKeyNull();
    packageId_ = jzKeyNull();
}

TjzObject::~TjzObject() {
    if (TjzCustomSchema* schema = GetSchema(); schema && schema != this)
        schema->DoSchemaEvent(this, TjzEvents::ejzBeforeDestroy);
}

ObjectPtr TjzObject::createOf(const ClassDescriptor& objectClass, TjzCustomSchema* schema, TjzObjectMode mode) {
    if (!objectClass.inherits(staticDescriptor()))
        SchemaErrorFmt("Класс %s не является классом объектов схемы.", nullptr, nullptr, {}, objectClass.name());
    std::unique_ptr<TgxPropertyObject> made = objectClass.create();
    auto* object = dynamic_cast<TjzObject*>(made.get());
    if (!object)
        SchemaErrorFmt("Класс %s не является классом объектов схемы.", nullptr, nullptr, {}, objectClass.name());
    made.release();
    ObjectPtr result(object);
    result->Create(schema, mode);
    return result;
}

void TjzObject::Create(TjzCustomSchema* schema, TjzObjectMode mode) {
    bindSchema(schema);
    SetObjectStatus(TjzObjectStatus::osNormal);
    SetObjectMode(mode);
    if (schema) {
        schema->RegisterSystemNames(GetSystemName(), descriptor());
        schema->DoSchemaEvent(this, TjzEvents::ejzAfterCreate);
    }
}

std::vector<TjzObjects*> TjzObject::ParentList() const {
    std::vector<TjzObjects*> result;
    for (const auto& parent : parents_)
        if (auto alive = parent.lock())
            result.push_back(alive.get());
    return result;
}

void TjzObject::addParent(TjzObjects& objects) {
    for (const auto& parent : parents_)
        if (parent.lock().get() == &objects)
            return;
    std::erase_if(parents_, [](const auto& parent) { return parent.expired(); });
    parents_.push_back(objects.self());
}

void TjzObject::removeParent(const TjzObjects& objects) {
    std::erase_if(parents_, [&](const auto& parent) {
        const auto alive = parent.lock();
        return !alive || alive.get() == &objects;
    });
}

void TjzObject::noteParents(const QString& name, const Variant& oldValue, const Variant& newValue) {
    for (std::size_t i = 0; i < parents_.size(); ++i)
        if (auto parent = parents_[i].lock())
            parent->itemChanged(*this, name, oldValue, newValue);
}

void TjzObject::SetID(const Variant& value) {
    AddModifyProperty(QStringLiteral("ID"), id_, value);
    if (value.isNumber() || value.type() == VarType::Boolean) {
        try {
            integerId_ = V2I(value);
            keyIsInteger_ = true;
        } catch (const EgxException&) {
            keyIsInteger_ = false;
        }
    } else {
        keyIsInteger_ = false;
    }
    const TjzCustomSchema* schema = GetSchema();
    const bool following =
        !(ObjectStatus() == TjzObjectStatus::osNew || ObjectStatus() == TjzObjectStatus::osLoadingState ||
          (schema && schema->State() == TjzSchemaState::ssLoading));
    if (HasExtendedProperties() && (following || madeExtendedProperties())) {
        TjzExtendedProperties* properties = following ? ExtendedProperties() : madeExtendedProperties();
        if (following) {
            const bool wasEditing = properties->ObjectStatus() == TjzObjectStatus::osEdit;
            properties->Edit();
            properties->SetIDSubElements(value);
            if (!wasEditing)
                properties->Post();
        }
        properties->SetFilter(QStringLiteral("ObjectID"), value);
        properties->SetFilterRefreshed(false);
    }
    id_ = value;
}

void TjzObject::SetBaseName(const QString& value) {
    AddModifyProperty(QStringLiteral("BaseName"), GetBaseName(), value);
    baseName_ = value;
}

void TjzObject::SetTitle(const QString& value) {
    const QString trimmed = Trim(value);
    AddModifyProperty(QStringLiteral("Title"), title_, trimmed);
    title_ = trimmed;
}

void TjzObject::SetRemarka(const QString& value) {
    AddModifyProperty(QStringLiteral("Remarka"), remarka_, value);
    remarka_ = value;
}

void TjzObject::SetHint(const QString& value) {
    AddModifyProperty(QStringLiteral("Hint"), hint_, value);
    hint_ = value;
}

TjzCustomPackage* TjzObject::GetPackage() const {
    return package_.lock().get();
}

void TjzObject::SetPackage(TjzCustomPackage* value) {
    if (value) {
        SetPackageID(value->ID());
        package_ = std::static_pointer_cast<TjzCustomPackage>(value->self());
    } else {
        SetPackageID(-1);
    }
}

void TjzObject::LinkPackage(TjzCustomPackage* value) {
    package_ = value ? std::static_pointer_cast<TjzCustomPackage>(value->self()) : std::weak_ptr<TjzCustomPackage>();
}

void TjzObject::SetPackageID(const Variant& value) {
    AddModifyProperty(QStringLiteral("PackageID"), packageId_, value);
    packageId_ = value;
}

bool TjzObject::GetIsSystem() const {
    const TjzCustomSchema* schema = GetSchema();
    return schema && schema->IsSystemName(baseName_, &descriptor());
}

bool TjzObject::GetIsApplication() const {
    const TjzCustomSchema* schema = GetSchema();
    return schema && schema->IsAppName(baseName_, &descriptor());
}

bool TjzObject::GetAllowModifyObject() const {
    const TjzCustomSchema* schema = GetSchema();
    return !schema || schema->GetAllowModifyObject(*this);
}

void TjzObject::stepBlobs(void (TjzBlobProperty::*step)()) {
    // Walked in place, with no list of them made: every edit of every object comes here twice.
    for (const Property& property : descriptor().properties())
        if (property.stream)
            if (auto* blob = dynamic_cast<TjzBlobProperty*>(property.stream(*this)))
                (blob->*step)();
}

void TjzObject::Edit() {
    if (ObjectStatus() != TjzObjectStatus::osNormal && ObjectStatus() != TjzObjectStatus::osNew)
        return;
    if (const TjzCustomSchema* schema = GetSchema(); schema && !schema->GetAllowModifyObject(*this))
        SchemaError("Запрещено редактирование объекта.");
    if (editing_ && ObjectStatus() == TjzObjectStatus::osNew)
        return;
    SaveState();
    if (ObjectStatus() != TjzObjectStatus::osNew)
        SetObjectStatus(TjzObjectStatus::osEdit);
    editing_ = true;
    modifyProperties_.Edit();
    stepBlobs(&TjzBlobProperty::Edit);
    if (TjzExtendedProperties* properties = madeExtendedProperties())
        properties->Edit();
}

void TjzObject::Post() {
    if (ObjectStatus() == TjzObjectStatus::osNormal)
        SchemaError("Объект не в режиме редактирования.");
    std::vector<Variant>().swap(state_);
    if (modifyProperties_.Count() > 0)
        setModified(true);
    if (ObjectStatus() == TjzObjectStatus::osNew)
        setNewObject(true);
    if (TjzCustomSchema* schema = GetSchema()) {
        if (ObjectStatus() != TjzObjectStatus::osNew && NidedAddToModifitedObjects() &&
            !(schema->WorkMode() == TjzSchemaWorkMode::wmApplication && schema->AllowApplicationModify()))
            schema->ModifitedObjects().Add(*this);
        for (TjzObjects* child : ChildObjects())
            if (child->GetHasModify()) {
                schema->ModifitedObjects().Add(*this);
                break;
            }
    }
    modifyProperties_.Post();
    stepBlobs(&TjzBlobProperty::Post);
    if (TjzExtendedProperties* properties = madeExtendedProperties())
        properties->Post();
    if (ObjectStatus() != TjzObjectStatus::osNew)
        SetObjectStatus(TjzObjectStatus::osNormal);
    editing_ = false;
}

void TjzObject::Cancel() {
    // Outside an edit there is nothing to return to: an older snapshot would undo changes already posted.
    if (!editing_)
        return;
    const TjzObjectStatus remembered = ObjectStatus();
    SetObjectStatus(TjzObjectStatus::osLoadingState);
    if (remembered == TjzObjectStatus::osNew) {
        SetObjectStatus(TjzObjectStatus::osNew);
    } else {
        LoadState();
        SetObjectStatus(TjzObjectStatus::osNormal);
    }
    std::vector<Variant>().swap(state_);
    modifyProperties_.Cancel();
    stepBlobs(&TjzBlobProperty::Cancel);
    if (TjzExtendedProperties* properties = madeExtendedProperties())
        properties->Cancel();
    editing_ = false;
}

bool TjzObject::AddModifyProperty(const QString& name, const Variant& oldValue, const Variant& newValue) {
    const TjzCustomSchema* schema = GetSchema();
    if (!schema || schema->State() == TjzSchemaState::ssLoading || ObjectStatus() == TjzObjectStatus::osLoadingState ||
        (schema->WorkMode() == TjzSchemaWorkMode::wmApplication && schema->AllowApplicationModify())) {
        noteParents(name, oldValue, newValue);
        return false;
    }
    if (schema->State() == TjzSchemaState::ssLoaded && ObjectStatus() != TjzObjectStatus::osEdit &&
        ObjectStatus() != TjzObjectStatus::osNew && !Deleted())
        SchemaError("TjzObject.AddModifyProperty: Объект не в режиме редактирования");
    const Property* property = PropertyByName(name);
    if (!property)
        SchemaErrorFmt("TjzObject.AddModifyProperty: Свойство %s у объекта %s не найдено", nullptr, nullptr, {}, name,
                       InternalClassName());
    noteParents(name, oldValue, newValue);
    int index = -1;
    if (modifyProperties_.FindProperty(name, index)) {
        modifyProperties_.GetModifyPropertyElement(index).NewValue = newValue;
        return true;
    }
    // The name as the class publishes it, which every entry of the class then shares.
    return modifyProperties_.AddModifyProperty(property->name, oldValue, newValue);
}

void TjzObject::SaveState() {
    state_.clear();
    const auto& properties = descriptor().properties();
    state_.reserve(properties.size());
    for (const Property& property : properties)
        state_.push_back(property.readable() && property.writable() ? property.get(*this) : Variant::missing());
}

void TjzObject::LoadState() {
    if (state_.empty())
        return;
    const auto& properties = descriptor().properties();
    for (std::size_t i = 0; i < state_.size() && i < properties.size(); ++i)
        if (state_[i].type() != VarType::Missing && properties[i].writable())
            properties[i].set(*this, state_[i]);
}

bool TjzObject::NidedAddToModifitedObjects() const {
    return (Modified() || NewObject() || Deleted()) && ObjectMode() != TjzObjectMode::omTemporary;
}

bool TjzObject::CheckObjects(TjzCheckObjectResult& result) {
    result = TjzCheckObjectResult::crDelete;
    return true;
}

void TjzObject::InternalDelete(bool realMode) {
    if (realMode && HasExtendedProperties())
        if (TjzExtendedProperties* properties = ExtendedProperties(); properties && properties->GetCount() > 0)
            properties->StoredDelete();
}

void TjzObject::GetRelatedObjects(std::vector<ObjectPtr>& objects) {
    if (!HasExtendedProperties())
        return;
    TjzExtendedProperties& properties = *ExtendedProperties();
    for (int i = 0; i < properties.GetCount(); ++i)
        if (ObjectPtr item = properties.GetItemPtr(i))
            objects.push_back(std::move(item));
}

void TjzObject::ValidatePropertyValue(const QString&, const Variant&) {}

bool TjzObject::PropertyIsModify(const QString& name) const {
    int index = -1;
    return modifyProperties_.FindProperty(name, index);
}

const TjzModifyPropertyElement* TjzObject::PropertyState(const QString& name) const {
    int index = -1;
    return modifyProperties_.FindProperty(name, index) ? &modifyProperties_.GetModifyPropertyElement(index) : nullptr;
}

Variant TjzObject::GetKeyValue() const {
    return EqualText(GetKeyPropertyName(), "ID") ? id_ : jzKeyNull();
}

bool TjzObject::PropertyIsKeyType(const QString& name) const {
    const Property* property = PropertyByName(name);
    return property && EqualText(property->typeName, "TjzKeyType");
}

// Published properties by index and name

const Property& TjzObject::GetProperty(int index) const {
    const auto& properties = descriptor().properties();
    if (index < 0 || index >= static_cast<int>(properties.size()))
        throw EgxCommonException(Format("Индекс %d выходит за границы списка.", index));
    return properties[index];
}

int TjzObject::PropertyType(int index) const {
    switch (GetProperty(index).kind) {
    case PropertyKind::Integer:
        return 1;
    case PropertyKind::Boolean:
    case PropertyKind::Enumeration:
        return 3;
    case PropertyKind::Float:
        return 4;
    case PropertyKind::Text:
        return 18;
    case PropertyKind::Variant:
        return 12;
    case PropertyKind::Int64:
        return 16;
    default:
        return 7;
    }
}

int TjzObject::PropertyType(const QString& name) const {
    const int index = descriptor().propertyIndex(name);
    return index < 0 ? 0 : PropertyType(index);
}

bool TjzObject::IsObjectProperty(int index) const {
    return index >= 0 && PropertyType(index) == 7;
}

bool TjzObject::IsObjectProperty(const QString& name) const {
    return IsObjectProperty(descriptor().propertyIndex(name));
}

bool TjzObject::IsEnumProperty(int index) const {
    const Property& property = GetProperty(index);
    return PropertyType(index) == 3 && !EqualText(property.typeName, "boolean");
}

bool TjzObject::IsEnumProperty(const QString& name) const {
    return PropertyType(name) == 3;
}

bool TjzObject::IsReadOnlyProperty(const QString& name) const {
    const Property* property = PropertyByName(name);
    return property && !property->writable() && !property->holdsObject() && !property->holdsStream();
}

TgxPropertyObject* TjzObject::GetObjectProperty(int index) {
    const Property& property = GetProperty(index);
    if (!IsObjectProperty(index))
        SchemaErrorFmt("Свойство объекта с индексом %d должно быть объектом", nullptr, this, {}, index);
    return property.object ? property.object(*this) : nullptr;
}

TgxPropertyObject* TjzObject::GetObjectProperty(const QString& name) {
    const int index = descriptor().propertyIndex(name);
    return index < 0 ? nullptr : GetObjectProperty(index);
}

TjzBlobProperty* TjzObject::GetBlobProperty(int index) {
    const Property& property = GetProperty(index);
    return property.stream ? dynamic_cast<TjzBlobProperty*>(property.stream(*this)) : nullptr;
}

TjzBlobProperty* TjzObject::GetBlobProperty(const QString& name) {
    const int index = descriptor().propertyIndex(name);
    return index < 0 ? nullptr : GetBlobProperty(index);
}

Variant TjzObject::GetPropertyValueByIndex(int index) const {
    const Property& property = GetProperty(index);
    if (property.object || property.stream) {
        // An object reads as a number that identifies it for comparisons.
        auto* self = const_cast<TjzObject*>(this);
        const void* object = property.object ? static_cast<const void*>(property.object(*self))
                                             : static_cast<const void*>(property.stream(*self));
        return static_cast<int>(reinterpret_cast<quintptr>(object) & 0xFFFFFFFF);
    }
    if (!property.readable())
        return Variant::null();
    const Variant value = property.get(*this);
    switch (property.kind) {
    case PropertyKind::Boolean:
        return V2B(value) ? 1 : 0;
    case PropertyKind::Enumeration:
        return static_cast<qint64>(enumerationOrdinal(property.enumerationNames, value));
    case PropertyKind::Integer:
        return V2I(value);
    case PropertyKind::Int64:
        return V2I64(value);
    case PropertyKind::Float:
        return value.type() == VarType::Date ? value : Variant(V2D(value));
    case PropertyKind::Text:
        return V2S(value);
    default:
        return value;
    }
}

Variant TjzObject::GetPropertyValueByName(const QString& name) const {
    const int index = descriptor().propertyIndex(name);
    if (index < 0) {
        if (const TjzCustomSchema* schema = GetSchema(); schema && schema->GetUi())
            schema->GetUi()->Note(name);
        return Variant::null();
    }
    return GetPropertyValueByIndex(index);
}

QString TjzObject::shownValue(const Property& property, const Variant& value) const {
    return property.secret ? QString("********") : safeText(value);
}

void TjzObject::SetPropertyValueByIndex(int index, const Variant& value) {
    const Property& property = GetProperty(index);
    if (!property.writable())
        return;
    try {
        Variant given = value;
        if (given.isNull()) {
            switch (property.kind) {
            case PropertyKind::Integer:
            case PropertyKind::Boolean:
            case PropertyKind::Enumeration:
            case PropertyKind::Float:
                given = 0;
                break;
            case PropertyKind::Text:
                given = QString();
                break;
            case PropertyKind::Int64:
                throw EConvertError("Значение Null нельзя привести к целому числу.");
            default:
                break;
            }
        }
        if (property.kind == PropertyKind::Boolean && !given.isText())
            given = V2I64(given) != 0;
        property.set(*this, given);
    } catch (const EgxException& error) {
        SchemaErrorFmt("Ошибка установки свойства %s значение %s объект %s. \nОшибка %s", &error, this, property.name,
                       property.name, shownValue(property, value), InternalClassName(), error.message());
    }
}

void TjzObject::SetPropertyValueByName(const QString& name, const Variant& value) {
    const int index = descriptor().propertyIndex(name);
    if (index >= 0)
        SetPropertyValueByIndex(index, value);
}

// Assignment

void TjzObject::Assign(TjzObject& source, TjzOldNewObjects* oldNew, const TjzObjectAssignCheck& check) {
    AssignObject(source, oldNew, TjzAppendMode::oaIntersect, check);
}

void TjzObject::AssignWithOldNew(TjzObject& source) {
    TjzOldNewObjects oldNew;
    AssignObject(source, &oldNew, TjzAppendMode::oaIntersect, {});
}

void TjzObject::AssignObject(TjzObject& source, TjzOldNewObjects* oldNew, TjzAppendMode mode,
                             const TjzObjectAssignCheck& check) {
    if (oldNew)
        oldNew->Add(source, *this);
    const auto& properties = descriptor().properties();
    for (int index = 0; index < static_cast<int>(properties.size()); ++index) {
        const Property& property = properties[index];
        if (EqualText(property.name, GetKeyPropertyName()))
            continue;
        const int from = source.descriptor().propertyIndex(property.name);
        if (from < 0)
            continue;
        if (source.GetProperty(from).object || source.GetProperty(from).stream) {
            TjzBlobProperty* sourceBlob = source.GetBlobProperty(from);
            TjzBlobProperty* blob = GetBlobProperty(index);
            if (sourceBlob && blob) {
                sourceBlob->Load();
                blob->setContent(sourceBlob->content());
            }
            continue;
        }
        Variant value = source.GetPropertyValueByIndex(from);
        if (!AllowAssignProperty(property.name, value))
            continue;
        gxPrint(InternalClassName() + ' ' + safeText(ID()) + " AssignProperty " + property.name + ' ' +
                shownValue(property, GetPropertyValueByIndex(index)) + " <> " + shownValue(property, value));
        SetPropertyValueByIndex(index, value);
    }
    if (HasExtendedProperties() && source.HasExtendedProperties())
        ExtendedProperties()->AppendObjects(*source.ExtendedProperties(), oldNew, mode, check);
}

bool TjzObject::AllowAssignProperty(const QString& name, Variant& value) {
    const int index = descriptor().propertyIndex(name);
    if (index < 0 || !GetProperty(index).writable())
        return false;
    return !EqualText(safeText(value), safeText(GetPropertyValueByIndex(index)));
}

void TjzObject::MergeObject(TjzObject& source, TjzOldNewObjects* oldNew, TjzAppendMode mode) {
    if (HasExtendedProperties() && source.HasExtendedProperties())
        ExtendedProperties()->AppendObjects(*source.ExtendedProperties(), oldNew, mode, {});
}

void TjzObject::mergeByAssigning(TjzObject& source, TjzOldNewObjects* oldNew, TjzAppendMode mode) {
    TjzObject::MergeObject(source, oldNew, mode);
    const bool edit = ObjectStatus() == TjzObjectStatus::osNormal;
    if (edit)
        Edit();
    AssignObject(source, oldNew, mode, {});
    if (edit)
        Post();
}

// TjzBlobProperty

void TjzBlobProperty::log(const Variant& before, const Variant& after) {
    if (object_)
        object_->AddModifyProperty(propertyName_, before, after);
}

void TjzBlobProperty::SetIsNull(bool value) {
    isNull_ = value;
    if (value) {
        bytes_.clear();
        position_ = 0;
    }
}

void TjzBlobProperty::SetSize(qint64 size) {
    if (state_ != TjzBlobPropertyState::bpsNormal)
        log(Size(), size);
    SetIsNull(size == 0);
    nidedLoad_ = false;
    bytes_.resize(size);
    position_ = std::min(position_, size);
}

qint64 TjzBlobProperty::Write(const QByteArray& bytes) {
    // Every write in an edit counts as a change, even one that leaves the size as it was.
    if (state_ == TjzBlobPropertyState::bpsEdit)
        log(qint64(bytes.size()) == Size() ? Variant::missing() : Variant(Size()), qint64(bytes.size()));
    SetIsNull(bytes.isEmpty());
    nidedLoad_ = false;
    if (position_ > bytes_.size())
        bytes_.resize(position_);
    bytes_.replace(position_, std::min<qint64>(bytes.size(), bytes_.size() - position_), bytes);
    position_ += bytes.size();
    return bytes.size();
}

QByteArray TjzBlobProperty::Read(qint64 count) {
    const QByteArray part = bytes_.mid(position_, count);
    position_ += part.size();
    return part;
}

void TjzBlobProperty::setContent(const QByteArray& bytes) {
    position_ = 0;
    bytes_.clear();
    Write(bytes);
    position_ = 0;
}

void TjzBlobProperty::Modify() {
    if (!object_)
        return;
    isNull_ = bytes_.isEmpty();
    nidedLoad_ = false;
    if (state_ == TjzBlobPropertyState::bpsEdit)
        log(qint64(bytes_.capacity()), Size());
}

void TjzBlobProperty::Load() {
    if (!nidedLoad_ || !object_)
        return;
    TjzCustomHandler* handler = object_->GetHandler();
    if (!handler)
        return;
    state_ = TjzBlobPropertyState::bpsLoading;
    position_ = 0;
    try {
        handler->loadBlobProperty(*object_, propertyName_, *this);
    } catch (...) {
        state_ = TjzBlobPropertyState::bpsNormal;
        nidedLoad_ = true;
        throw;
    }
    nidedLoad_ = false;
    state_ = TjzBlobPropertyState::bpsNormal;
}

void TjzBlobProperty::Edit() {
    position_ = 0;
    editCopy_ = bytes_;
    state_ = TjzBlobPropertyState::bpsEdit;
}

void TjzBlobProperty::Post() {
    editCopy_.clear();
    position_ = 0;
    state_ = TjzBlobPropertyState::bpsNormal;
}

void TjzBlobProperty::Cancel() {
    position_ = 0;
    const QByteArray copy = std::exchange(editCopy_, {});
    if (copy.size() != bytes_.size())
        log(Size(), qint64(copy.size()));
    bytes_ = copy;
    isNull_ = bytes_.isEmpty();
    position_ = 0;
    state_ = TjzBlobPropertyState::bpsNormal;
}

QString TjzBlobProperty::GetString() const {
    QString text;
    for (const QString& line : splitLines(decodeText(bytes_)))
        text += line + "\r\n";
    return text;
}

void TjzTextBlobProperty::SetText(const QString& text) {
    setContent(text.toUtf8());
    if (State() == TjzBlobPropertyState::bpsEdit)
        Modify();
}

} // namespace kivo::schema
