#pragma once

#include "framework/schema/objects/system_objects.h"

/// The schema's named configuration values, found by section and name.
namespace kivo::schema {

class TjzUserSettings;

class TjzSetting : public TjzObject {
public:
    static const ClassDescriptor& staticDescriptor();
    const ClassDescriptor& descriptor() const override { return staticDescriptor(); }

    const Variant& DefaultValue() const { return defaultValue_; }
    void SetDefaultValue(const Variant& value);
    Variant Value() const { return defaultValue_; }
    QString AsString() const { return V2S(defaultValue_); }
    const QString& Section() const { return section_; }
    void SetSection(const QString& value);
    TjzSettingType SettingType() const { return settingType_; }
    void SetSettingType(TjzSettingType value);
    bool SettingSetted() const { return settingSetted_; }
    bool Requred() const { return requred_; }
    void SetRequred(bool value);
    bool Calculated() const { return calculated_; }
    void SetCalculated(bool value);
    /// Without logging: for the collection's own settings.
    void setRequredDirectly(bool value) { requred_ = value; }
    void setCalculatedDirectly(bool value) { calculated_ = value; }
    TjzBlobProperty& Blob() { return blob_; }
    TjzUserSettings& UserSettings() { return *userSettings_; }

    void Edit() override;
    void Post() override;
    void Cancel() override;
    bool AddModifyProperty(const QString& name, const Variant& oldValue, const Variant& newValue) override;
    bool NidedAddToModifitedObjects() const override { return !calculated_ && TjzObject::NidedAddToModifitedObjects(); }
    void InternalDelete(bool realMode) override;
    void MergeObject(TjzObject& source, TjzOldNewObjects* oldNew, TjzAppendMode mode) override;

protected:
    void Create(TjzCustomSchema* schema, TjzObjectMode mode) override;

private:
    template <typename Value>
    void logAndStore(const QString& name, Value& field, const Value& value, const Variant& oldLogged,
                     const Variant& newLogged) {
        if (field == value)
            return;
        AddModifyProperty(name, oldLogged, newLogged);
        field = value;
    }

    Variant defaultValue_;
    QString section_;
    TjzSettingType settingType_ = TjzSettingType::stConfiguration;
    bool settingSetted_ = false;
    bool requred_ = false;
    bool calculated_ = false;
    TjzBlobProperty blob_{this, "Blob"};
    std::shared_ptr<TjzUserSettings> userSettings_;
};

/// A per-user value of a setting.
class TjzUserSetting : public TjzObject {
public:
    static const ClassDescriptor& staticDescriptor();
    const ClassDescriptor& descriptor() const override { return staticDescriptor(); }
    int SettingID() const { return settingId_; }
    void SetSettingID(int value) { settingId_ = value; }
    const Variant& Value() const { return value_; }
    void SetValue(const Variant& value) { value_ = value; }
    int UserID() const { return userId_; }
    void SetUserID(int value) { userId_ = value; }

private:
    int settingId_ = 0;
    Variant value_;
    int userId_ = 0;
};

class TjzUserSettings : public TjzObjects {
public:
    static const ClassDescriptor& staticDescriptor();
    const ClassDescriptor& descriptor() const override { return staticDescriptor(); }
    TjzObject* GetMirrorObject(TjzObject&) override { return nullptr; }
};

class TjzSettings : public TjzObjects {
public:
    static const ClassDescriptor& staticDescriptor();
    const ClassDescriptor& descriptor() const override { return staticDescriptor(); }

    TjzSetting* GetSettingItem(int index) { return static_cast<TjzSetting*>(GetItem(index)); }
    /// An empty section means any; the first match in collection order.
    TjzSetting* GetSetting(const QString& section, const QString& name);
    bool SettingExists(const QString& section, const QString& name) { return GetSetting(section, name) != nullptr; }
    /// The setting of that section, else the first of that name in any section; Empty without one.
    Variant GetSettingSectionValue(const QString& section, const QString& name);
    Variant GetSettingValue(const QString& name);
    int ReadInteger(const QString& section, const QString& name, int fallback);
    QString ReadString(const QString& section, const QString& name, const QString& fallback);
    bool SettingExistsAndTrue(const QString& section, const QString& name);
    TjzSetting* SetSetting(const QString& name, const QString& title, const QString& section, TjzSettingType type,
                           const Variant& value, TjzObjectMode mode);
    void SetSettingSectionValue(const QString& section, const QString& name, const Variant& value);
    TjzSetting* SetDBSetting(const QString& name, const QString& title, const Variant& value, bool required);
    /// A temporary setting of section "Database", never saved.
    TjzSetting* SetDBCalcSetting(const QString& name, const QString& title, const Variant& value);
    bool DBSettingExist(const QString& name) { return SettingExists("Database", name); }
    TjzSetting* GetDBSetting(const QString& name) { return GetSetting("Database", name); }
    QStringList GetSectionsList();
    int SectionCount() const { return sections_.size(); }
    const QString& GetSection(int index) const { return sections_.at(index); }
    bool SectionExists(const QString& section) const;

    void Clear() override;
    void RegisterNames(const RegisterNamesCallback& registerSystem, const RegisterNamesCallback& registerApp) override;
    TjzObject* GetMirrorObject(TjzObject& object) override;
    void AfterAddToRoot(TjzObject& object) override;
    bool AllowAppendObject(TjzObject& object, TjzOldNewObjects* oldNew, TjzAppendMode mode) override;
    ObjectPtr GetNewObject(TjzObjectMode mode) override;

private:
    QStringList sections_;
};

/// The password that a user without one of their own has: a setting whose value is empty unless one is set.
inline constexpr char defaultUserPasswordSetting[] = "DefaultUserPassword";

} // namespace kivo::schema
