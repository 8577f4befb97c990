#include "framework/schema/application/settings.h"

#include "framework/core/text.h"
#include "framework/schema/objects/tables.h"

namespace kivo::schema {

const ClassDescriptor& TjzSetting::staticDescriptor() {
    using S = TjzSetting;
    static const ClassDescriptor descriptor(
        "TjzSetting", &TjzObject::staticDescriptor(), maker<S>(),
        {
            publishedID(),
            publishedBaseName(),
            publishedTitle(),
            publishedHint(),
            accessor("DefaultValue", &S::DefaultValue, &S::SetDefaultValue),
            accessor("Value", &S::Value),
            accessor("Section", &S::Section, &S::SetSection),
            accessor("SettingType", &S::SettingType, &S::SetSettingType, settingTypeNames),
            accessor("SettingSetted", &S::SettingSetted),
            accessor("Requred", &S::Requred, &S::SetRequred),
            accessor("Calculated", &S::Calculated, &S::SetCalculated),
            pictureProperty<S>("Blob", &S::Blob, PropertyKind::Stream),
        });
    return descriptor;
}

void TjzSetting::Create(TjzCustomSchema* schema, TjzObjectMode mode) {
    TjzObject::Create(schema, mode);
    userSettings_ = TjzObjects::create<TjzUserSettings>(schema, TjzObjectsStorageType::stStandart, this);
    AddChildObjects(*userSettings_);
}

void TjzSetting::SetDefaultValue(const Variant& value) {
    if (!(value == defaultValue_))
        AddModifyProperty("DefaultValue", defaultValue_, value);
    defaultValue_ = value;
    if (value.type() != VarType::Missing)
        settingSetted_ = true;
}

void TjzSetting::SetSection(const QString& value) {
    logAndStore("Section", section_, value, Variant(section_), Variant(value));
}

void TjzSetting::SetSettingType(TjzSettingType value) {
    logAndStore("SettingType", settingType_, value, static_cast<int>(settingType_), static_cast<int>(value));
}

void TjzSetting::SetRequred(bool value) {
    logAndStore("Requred", requred_, value, Variant(requred_), Variant(value));
}

void TjzSetting::SetCalculated(bool value) {
    logAndStore("Calculated", calculated_, value, Variant(calculated_), Variant(value));
}

bool TjzSetting::AddModifyProperty(const QString& name, const Variant& oldValue, const Variant& newValue) {
    return !calculated_ && TjzObject::AddModifyProperty(name, oldValue, newValue);
}

void TjzSetting::Edit() {
    TjzObject::Edit();
    userSettings_->Edit();
}

void TjzSetting::Post() {
    TjzObject::Post();
    userSettings_->Post();
}

void TjzSetting::Cancel() {
    TjzObject::Cancel();
    userSettings_->Cancel();
}

void TjzSetting::InternalDelete(bool realMode) {
    TjzObject::InternalDelete(realMode);
    userSettings_->StoredDelete();
}

void TjzSetting::MergeObject(TjzObject& source, TjzOldNewObjects* oldNew, TjzAppendMode mode) {
    mergeByAssigning(source, oldNew, mode);
}

const ClassDescriptor& TjzUserSetting::staticDescriptor() {
    using U = TjzUserSetting;
    static const ClassDescriptor descriptor("TjzUserSetting", &TjzObject::staticDescriptor(), maker<U>(),
                                            {
                                                accessor("SettingID", &U::SettingID, &U::SetSettingID),
                                                accessor("Value", &U::Value, &U::SetValue),
                                                accessor("UserID", &U::UserID, &U::SetUserID),
                                            });
    return descriptor;
}

const ClassDescriptor& TjzUserSettings::staticDescriptor() {
    static const ClassDescriptor descriptor("TjzUserSettings", &TjzObjects::staticDescriptor(),
                                            maker<TjzUserSettings>(), {},
                                            collectionOf(&TjzUserSetting::staticDescriptor));
    return descriptor;
}

const ClassDescriptor& TjzSettings::staticDescriptor() {
    static const ClassDescriptor descriptor("TjzSettings", &TjzObjects::staticDescriptor(), maker<TjzSettings>(), {},
                                            collectionOf(&TjzSetting::staticDescriptor));
    return descriptor;
}

TjzSetting* TjzSettings::GetSetting(const QString& section, const QString& name) {
    for (int i = 0; i < GetCount(); ++i)
        if (TjzSetting* setting = GetSettingItem(i);
            setting && CText(setting->GetBaseName(), name) && (section.isEmpty() || CText(setting->Section(), section)))
            return setting;
    return nullptr;
}

Variant TjzSettings::GetSettingSectionValue(const QString& section, const QString& name) {
    if (const TjzSetting* setting = GetSetting(section, name))
        return setting->DefaultValue();
    if (const TjzSetting* setting = GetSetting({}, name))
        return setting->DefaultValue();
    return {};
}

Variant TjzSettings::GetSettingValue(const QString& name) {
    const TjzSetting* setting = GetSetting({}, name);
    return setting ? setting->DefaultValue() : Variant();
}

int TjzSettings::ReadInteger(const QString& section, const QString& name, int fallback) {
    const TjzSetting* setting = GetSetting(section, name);
    return setting ? V2I(setting->DefaultValue()) : fallback;
}

QString TjzSettings::ReadString(const QString& section, const QString& name, const QString& fallback) {
    const TjzSetting* setting = GetSetting(section, name);
    return setting ? V2S(setting->DefaultValue()) : fallback;
}

bool TjzSettings::SettingExistsAndTrue(const QString& section, const QString& name) {
    const TjzSetting* setting = GetSetting(section, name);
    return setting && V2B(setting->DefaultValue());
}

TjzSetting* TjzSettings::SetSetting(const QString& name, const QString& title, const QString& section,
                                    TjzSettingType type, const Variant& value, TjzObjectMode mode) {
    if (TjzSetting* setting = GetSetting(section, name)) {
        setting->Edit();
        setting->SetDefaultValue(value);
        setting->Post();
        return setting;
    }
    auto setting = std::static_pointer_cast<TjzSetting>(GetNewObject(mode));
    setting->setCalculatedDirectly(mode == TjzObjectMode::omTemporary);
    setting->SetBaseName(name);
    setting->SetDefaultValue(value);
    setting->SetTitle(title);
    setting->SetSection(section);
    setting->SetSettingType(type);
    Edit();
    Add(*setting);
    Post();
    return setting.get();
}

void TjzSettings::SetSettingSectionValue(const QString& section, const QString& name, const Variant& value) {
    SetSetting(name, {}, section, TjzSettingType::stConfiguration, value, TjzObjectMode::omPersistent);
}

TjzSetting* TjzSettings::SetDBSetting(const QString& name, const QString& title, const Variant& value, bool required) {
    TjzSetting* setting =
        SetSetting(name, title, "Database", TjzSettingType::stProviderParametr, value, TjzObjectMode::omPersistent);
    setting->setRequredDirectly(required);
    return setting;
}

TjzSetting* TjzSettings::SetDBCalcSetting(const QString& name, const QString& title, const Variant& value) {
    TjzSetting* setting =
        SetSetting(name, title, "Database", TjzSettingType::stProviderParametr, value, TjzObjectMode::omTemporary);
    setting->setCalculatedDirectly(true);
    return setting;
}

QStringList TjzSettings::GetSectionsList() {
    QStringList list;
    for (int i = 0; i < GetCount(); ++i)
        if (const TjzSetting* setting = GetSettingItem(i);
            setting && !list.contains(setting->Section(), Qt::CaseInsensitive))
            list << setting->Section();
    return list;
}

bool TjzSettings::SectionExists(const QString& section) const {
    for (const QString& one : sections_)
        if (CText(one, section))
            return true;
    return false;
}

void TjzSettings::Clear() {
    TjzObjects::Clear();
    sections_.clear();
}

void TjzSettings::RegisterNames(const RegisterNamesCallback& registerSystem, const RegisterNamesCallback&) {
    registerSystem("rsettings,rSetNames", TjzTable::staticDescriptor());
}

TjzObject* TjzSettings::GetMirrorObject(TjzObject& object) {
    auto& setting = static_cast<TjzSetting&>(object);
    return GetSetting(setting.Section(), setting.GetBaseName());
}

void TjzSettings::AfterAddToRoot(TjzObject& object) {
    TjzObjects::AfterAddToRoot(object);
    const QString& section = static_cast<TjzSetting&>(object).Section();
    if (!section.isEmpty() && !SectionExists(section))
        sections_ << section;
}

bool TjzSettings::AllowAppendObject(TjzObject& object, TjzOldNewObjects* oldNew, TjzAppendMode mode) {
    return !static_cast<TjzSetting&>(object).Calculated() && TjzObjects::AllowAppendObject(object, oldNew, mode);
}

ObjectPtr TjzSettings::GetNewObject(TjzObjectMode mode) {
    ObjectPtr object = TjzObjects::GetNewObject(mode);
    if (mode != TjzObjectMode::omPersistent)
        object->SetObjectStatus(TjzObjectStatus::osNormal);
    return object;
}

} // namespace kivo::schema
