#include "framework/schema/core/extended.h"

#include "framework/schema/core/schema.h"

namespace kivo::schema {

// TjzExtendedProperty

const ClassDescriptor& TjzExtendedProperty::staticDescriptor() {
    static const ClassDescriptor descriptor(
        "TjzExtendedProperty", &TjzObject::staticDescriptor(), factoryOf<TjzExtendedProperty>,
        {
            idProperty(),
            baseNameProperty(),
            accessor("Description", &TjzExtendedProperty::GetDescription),
            accessor("Value", &TjzExtendedProperty::Value, &TjzExtendedProperty::SetValue),
            typed(accessor("ObjectID", &TjzExtendedProperty::ObjectID, &TjzExtendedProperty::SetObjectID),
                  "TjzKeyType"),
            accessor("ObjectClassString", &TjzExtendedProperty::ObjectClassString,
                     &TjzExtendedProperty::SetObjectClassString),
            accessor("Enabled", &TjzExtendedProperty::Enabled, &TjzExtendedProperty::SetEnabled),
        });
    return descriptor;
}

std::shared_ptr<TjzExtendedProperty> TjzExtendedProperty::createFor(TjzObject& owner) {
    auto property = create<TjzExtendedProperty>(owner.GetSchema(), owner.ObjectMode());
    property->SetSchemaObject(&owner);
    return property;
}

void TjzExtendedProperty::rememberOwner(TjzCustomObject* owner) {
    owner_ = owner ? owner->weak_from_this() : std::weak_ptr<TjzCustomObject>();
    ownerIdentity_ = owner;
    ownerFound_ = true;
}

TjzCustomObject* TjzExtendedProperty::GetSchemaObject() {
    if (ownerFound_)
        return owner_.lock().get();
    TjzCustomObject* found = nullptr;
    if (const TjzCustomSchema* schema = GetSchema())
        if (TjzObjects* root = schema->GetRootObjectsByKeyClassName(objectClassString_))
            found = root->GetItemByID(objectId_);
    rememberOwner(found);
    return found;
}

void TjzExtendedProperty::SetSchemaObject(TjzCustomObject* owner) {
    rememberOwner(owner);
    if (!owner)
        return;
    if (auto* object = dynamic_cast<TjzObject*>(owner))
        SetObjectID(object->ID());
    SetObjectClassString(owner->GetKeyClassName());
}

void TjzExtendedProperty::SetValue(const Variant& value) {
    AddModifyProperty("Value", value_, value);
    value_ = value;
}

void TjzExtendedProperty::SetObjectID(const Variant& value) {
    AddModifyProperty("ObjectID", objectId_, value);
    objectId_ = value;
}

void TjzExtendedProperty::SetObjectClassString(const QString& value) {
    AddModifyProperty("ObjectClassString", objectClassString_, value);
    objectClassString_ = value;
}

void TjzExtendedProperty::SetEnabled(bool value) {
    AddModifyProperty("Enabled", enabled_, value);
    enabled_ = value;
}

bool TjzExtendedProperty::CheckObjects(TjzCheckObjectResult& result) {
    TjzObject::CheckObjects(result);
    return GetSchemaObject() != nullptr;
}

bool TjzExtendedProperty::AllowAssignProperty(const QString& name, Variant& value) {
    return TjzObject::AllowAssignProperty(name, value) && !EqualText(name, "ObjectID");
}

// TjzExtendedProperties

const ClassDescriptor& TjzExtendedProperties::staticDescriptor() {
    static const ClassDescriptor descriptor("TjzExtendedProperties", &TjzObjects::staticDescriptor(),
                                            factoryOf<TjzExtendedProperties>, {},
                                            collectionOf(&TjzExtendedProperty::staticDescriptor));
    return descriptor;
}

TjzExtendedProperty* TjzExtendedProperties::GetItems(int index) {
    TjzObject* item = GetItem(index);
    auto* property = dynamic_cast<TjzExtendedProperty*>(item);
    if (item && !property)
        SchemaErrorFmt("Объект %s не является расширенным свойством.", nullptr, item, {}, item->InternalClassName());
    return property;
}

TjzExtendedProperty* TjzExtendedProperties::GetItemByName(const QString& name) {
    for (int i = 0; i < GetCount(); ++i)
        if (TjzExtendedProperty* property = GetItems(i); property && EqualText(property->GetBaseName(), name))
            return property;
    return nullptr;
}

TjzExtendedProperty* TjzExtendedProperties::GetItemByNameValue(const QString& name, const Variant& value) {
    for (int i = 0; i < GetCount(); ++i)
        if (TjzExtendedProperty* property = GetItems(i);
            property && EqualText(property->GetBaseName(), name) && ValuesEqual(property->Value(), value))
            return property;
    return nullptr;
}

bool TjzExtendedProperties::HasProperty(const QString& name) {
    const TjzExtendedProperty* property = GetItemByName(name);
    return property && property->Enabled();
}

bool TjzExtendedProperties::HasProperty(const QString& name, const Variant& value) {
    return GetItemByNameValue(name, value) != nullptr;
}

int TjzExtendedProperties::GetPropertiesCount(const QString& name) {
    int count = 0;
    for (int i = 0; i < GetCount(); ++i)
        if (const TjzExtendedProperty* property = GetItems(i); property && EqualText(property->GetBaseName(), name))
            ++count;
    return count;
}

Variant TjzExtendedProperties::GetValueByName(const QString& name) {
    const TjzExtendedProperty* property = GetItemByName(name);
    return property ? property->Value() : Variant::null();
}

bool TjzExtendedProperties::ExistAndTrue(const QString& name) {
    return HasProperty(name) && V2B(GetItemByName(name)->Value());
}

bool TjzExtendedProperties::HasEnabled() {
    for (int i = 0; i < GetCount(); ++i)
        if (const TjzExtendedProperty* property = GetItems(i); property && property->Enabled())
            return true;
    return false;
}

Variant TjzExtendedProperties::GetValue(int index) {
    const TjzExtendedProperty* property = GetItems(index);
    return property ? property->Value() : Variant::null();
}

void TjzExtendedProperties::SetValue(int index, const Variant& value) {
    if (TjzExtendedProperty* property = GetItems(index))
        property->SetValue(value);
}

TjzExtendedProperty* TjzExtendedProperties::addNew(const QString& name, const Variant& value, TjzObjectMode mode) {
    auto made = std::static_pointer_cast<TjzExtendedProperty>(GetNewObject(mode));
    made->Edit();
    made->SetSchemaObject(Owner());
    made->SetBaseName(name);
    made->SetValue(value);
    made->SetEnabled(true);
    made->Post();
    const TjzCustomSchema* schema = GetSchema();
    const bool wrap = schema &&
                      (schema->State() == TjzSchemaState::ssLoaded || schema->State() == TjzSchemaState::ssAnalizing) &&
                      !(ObjectStatus() == TjzObjectStatus::osEdit);
    if (wrap)
        Edit();
    Add(*made);
    if (wrap)
        Post();
    // Left out by the rules of Add, the property would vanish with this function, and its value with it.
    if (IndexOf(*made) < 0)
        SchemaErrorFmt("Расширенное свойство %s не добавлено: объект %s не в режиме редактирования.", nullptr, Owner(),
                       {}, name, Owner() ? Owner()->GetDisplayName() : QString());
    return made.get();
}

void TjzExtendedProperties::SetValueByName(const QString& name, const Variant& value) {
    if (TjzExtendedProperty* property = GetItemByName(name)) {
        property->Edit();
        property->SetValue(value);
        property->Post();
        return;
    }
    addNew(name, value, TjzObjectMode::omPersistent);
}

void TjzExtendedProperties::SetTempValueByName(const QString& name, const Variant& value) {
    if (TjzExtendedProperty* property = GetItemByName(name)) {
        property->Edit();
        property->SetValue(value);
        property->Post();
        return;
    }
    addNew(name, value, TjzObjectMode::omTemporary);
}

TjzExtendedProperty* TjzExtendedProperties::AddValue(const QString& name, const Variant& value) {
    return addNew(name, value, TjzObjectMode::omPersistent);
}

void TjzExtendedProperties::SetIDSubElements(const Variant& id) {
    for (int i = 0; i < GetCount(); ++i) {
        TjzExtendedProperty* property = GetItems(i);
        if (!property)
            continue;
        if (property->ObjectStatus() == TjzObjectStatus::osNormal) {
            property->Edit();
            property->SetObjectID(id);
            property->Post();
        } else {
            property->SetObjectID(id);
        }
    }
}

ObjectPtr TjzExtendedProperties::GetNewObject(TjzObjectMode mode) {
    ObjectPtr made = TjzObjects::GetNewObject(mode);
    // The root collection has no owner: its items find theirs by key.
    if (TjzCustomObject* owner = Owner())
        static_cast<TjzExtendedProperty&>(*made).rememberOwner(owner);
    return made;
}

bool TjzExtendedProperties::IsFilterValid(TjzObject& object) {
    auto* property = dynamic_cast<TjzExtendedProperty*>(&object);
    TjzCustomObject* owner = Owner();
    if (!property || !owner || !CText(property->ObjectClassString(), owner->GetKeyClassName()))
        return false;
    auto* ownerObject = dynamic_cast<TjzObject*>(owner);
    if (!ownerObject)
        return true;
    if (!jzKeyEqual(property->ObjectID(), ownerObject->ID()))
        return false;
    property->rememberOwner(owner);
    return true;
}

TjzObject* TjzExtendedProperties::GetMirrorObject(TjzObject& object) {
    auto* foreign = dynamic_cast<TjzExtendedProperty*>(&object);
    if (!foreign)
        return nullptr;
    for (int i = 0; i < GetCount(); ++i)
        if (TjzExtendedProperty* property = GetItems(i);
            property && EqualText(property->GetBaseName(), foreign->GetBaseName()) &&
            property->ObjectClassString() == foreign->ObjectClassString() &&
            ValuesEqual(property->Value(), foreign->Value()))
            return property;
    return nullptr;
}

// The registry of known extended properties

const ClassDescriptor& TjzExtendedPropertyInfo::staticDescriptor() {
    static const ClassDescriptor descriptor("TjzExtendedPropertyInfo", &TgxInfo::staticDescriptor(),
                                            factoryOf<TjzExtendedPropertyInfo>,
                                            {
                                                property("ObjectClass", &TjzExtendedPropertyInfo::ObjectClass),
                                                property("Name", &TjzExtendedPropertyInfo::Name),
                                                property("Description", &TjzExtendedPropertyInfo::Description),
                                                property("DefaultValue", &TjzExtendedPropertyInfo::DefaultValue),
                                            });
    return descriptor;
}

void TjzSchemaExtensionInfoManager::RegisterSchemaExtension(const QString& objectClass, const QString& name,
                                                            const QString& description, const Variant& defaultValue) {
    if (GetExtension(objectClass, name))
        return;
    auto info = std::make_unique<TjzExtendedPropertyInfo>();
    info->ObjectClass = objectClass;
    info->Name = name;
    info->Description = description;
    info->DefaultValue = defaultValue;
    items_.push_back(std::move(info));
}

const TjzExtendedPropertyInfo* TjzSchemaExtensionInfoManager::GetItemByName(const QString& name) const {
    for (const auto& item : items_)
        if (CText(item->Name, name))
            return item.get();
    return nullptr;
}

const TjzExtendedPropertyInfo* TjzSchemaExtensionInfoManager::GetExtension(const QString& objectClass,
                                                                           const QString& name) const {
    for (const auto& item : items_)
        if (item->ObjectClass == objectClass && EqualText(item->Name, name))
            return item.get();
    return nullptr;
}

const TjzExtendedPropertyInfo* TjzSchemaExtensionInfoManager::GetExtension(const ClassDescriptor& objectClass,
                                                                           const QString& name) const {
    return GetExtension(objectClass.name(), name);
}

std::vector<const TjzExtendedPropertyInfo*>
TjzSchemaExtensionInfoManager::GetExtension(const ClassDescriptor& objectClass) const {
    std::vector<const TjzExtendedPropertyInfo*> result;
    for (const auto& item : items_)
        for (const ClassDescriptor* one = &objectClass; one; one = one->parent())
            if (one->name() == item->ObjectClass) {
                result.push_back(item.get());
                break;
            }
    return result;
}

TjzSchemaExtensionInfoManager& jzSchemaExtensionInfoManager() {
    static TjzSchemaExtensionInfoManager manager;
    return manager;
}

void gxRegisterSchemaExtension(const QString& objectClass, const QString& name, const QString& description,
                               const Variant& defaultValue) {
    jzSchemaExtensionInfoManager().RegisterSchemaExtension(objectClass, name, description, defaultValue);
}

void registerSchemaExtensions() {
    // The outside catalogue of point-symbol icons, from which a point object's icon, colour, size and background come.
    const QString catalogue = "https://icons.example.org/map/";
    struct Row {
        const char* objectClass;
        const char* name;
        QString description;
        const char* defaultValue;
    };
    const Row rows[] = {
        {"TjzField", "EditorFont", "Шрифт элемента", "Arial"},
        {"TjzField", "Field.Required", "Обязательное поле", "True"},
        {"TjzField", "DisplayFormat", "Маска отображения", ""},
        {"TjzField", "BandTitle", "Заголовок группы в таблице", ""},
        {"TjzField", "XPath", "Источник поля для XML", ""},
        {"TjzTable", "MakeValidGeometry", "Исправлять геометрию если это позволяет провайдер", "True"},
        {"TjzTable", "DefaultDBMSViewFilter", "Фильтр в основном представлении таблицы для всех СУБД", ""},
        {"TjzUser", "UserDisableHistory", "Выключение истории у пользователя", "True"},
        {"TjzUser", "UserSettingPrefix", "Префикс настроек у пользователя", ""},
        {"TjzRelation", "GroupTitle", "Имя группы в дереве", "Имя группы"},
        {"TjzRelation", "GroupTitleChild", "Имя группы в дереве (Child)", "Имя группы"},
        {"TjzRelation", "GroupTitleParent", "Имя группы в дереве (Parent)", "Имя группы"},
        {"TjzRelation", "ShowRelTitleTree", "Отображать заголовок связи в дереве", "True"},
        {"TjzRelation", "LookupDisplayFieldList", "Список полей для замены кода на текст", ""},
        {"TjzTable", "Template", "Шаблонный объект", "True"},
        {"TjzTable", "Inherited", "Объект наследования", ""},
        {"TjzField", "WebShowInPopup", "Отображать поле в выпадающем окне", "True"},
        {"TjzField", "WebShowInPopupCaption", "Отображать поле в заголовке выпадающего окна", "True"},
        {"TjzField", "WebShowAsFileURL", "Отображать как URL", "True"},
        {"TjzTable", "WMSUrl", "WMS URL таблицы", ""},
        {"TjzTable", "WFSUrl", "WFS URL таблицы", ""},
        {"TjzTable", "ShowAsWFS", "Отображать таблицу как WFS", "True"},
        {"TjzTable", "DefaultNoAddToMap", "Не отоображать в карте по умолчанию", "True"},
        {"TjzTable", "mapkeyIconName", "Иконка точечного объекта из " + catalogue, ""},
        {"TjzTable", "mapkeycolor", "Цвет точечного объекта из " + catalogue + " ", ""},
        {"TjzTable", "mapkeysize", "Размер точечного объекта из " + catalogue, ""},
        {"TjzTable", "mapkeybackground", "Фон точечного объекта из " + catalogue, ""},
        {"TjzTable", "DefaultStylestroke", "Толщина линий по умолчанию для слоя", "1"},
        {"TjzTable", "DefaultStylefillOpacity", "Прозрачность по умолчанию для слоя", "1"},
        {"TjzTable", "DefaultStylefillColor", "Цвет заполнения по умолчанию для слоя", ""},
        {"TjzTable", "DefaultStylecolor", "Цвет линий по умолчанию для слоя", ""},
        {"TjzTable", "WebPopupHTML", "HTML добовляемый в Popup на карте", ""},
        {"TjzTable", "GridServerMode", "Режим серверной таблицы", ""},
        {"TjzUser", "GridServerMode", "Режим серверной таблицы", ""},
    };
    for (const Row& row : rows)
        gxRegisterSchemaExtension(row.objectClass, row.name, row.description, QString(row.defaultValue));
}

} // namespace kivo::schema
