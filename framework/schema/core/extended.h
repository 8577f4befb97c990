#pragma once

#include "framework/schema/core/collection.h"

#include "framework/core/objects/info.h"

namespace kivo::schema {

/// A named value that any schema object carries beyond its published properties. All of a schema's extended
/// properties live in one root collection; each names the key class and the key of its owner.
class TjzExtendedProperty : public TjzObject {
public:
    static const ClassDescriptor& staticDescriptor();
    const ClassDescriptor& descriptor() const override { return staticDescriptor(); }
    /// A new property of the owner, with the owner's schema and mode.
    static std::shared_ptr<TjzExtendedProperty> createFor(TjzObject& owner);

    /// The owner: given, or looked up once in the root collection of its key class by its key; null when gone.
    TjzCustomObject* GetSchemaObject();
    /// Remembers the owner; a schema object also gives its key and key class name, through the logged setters.
    void SetSchemaObject(TjzCustomObject* owner);
    const Variant& Value() const { return value_; }
    void SetValue(const Variant& value);
    const Variant& ObjectID() const { return objectId_; }
    void SetObjectID(const Variant& value);
    const QString& ObjectClassString() const { return objectClassString_; }
    void SetObjectClassString(const QString& value);
    bool Enabled() const { return enabled_; }
    void SetEnabled(bool value);
    QString GetDescription() const { return {}; }

    bool HasExtendedProperties() const override { return false; }
    /// True only while the owner can be found.
    bool CheckObjects(TjzCheckObjectResult& result) override;
    /// A copied property keeps its own owner.
    bool AllowAssignProperty(const QString& name, Variant& value) override;

private:
    friend class TjzExtendedProperties;
    void rememberOwner(TjzCustomObject* owner);

    std::weak_ptr<TjzCustomObject> owner_;
    const TjzCustomObject* ownerIdentity_ = nullptr;
    Variant value_;
    QString objectClassString_;
    Variant objectId_;
    bool enabled_ = false;
    bool ownerFound_ = false;
};

/// The extended properties of one owner: a view of the schema's root collection, filtered by the owner's key.
class TjzExtendedProperties : public TjzObjects {
public:
    static const ClassDescriptor& staticDescriptor();
    const ClassDescriptor& descriptor() const override { return staticDescriptor(); }

    TjzExtendedProperty* GetItems(int index);
    /// The first of that name, Latin letters in any case; null when none.
    TjzExtendedProperty* GetItemByName(const QString& name);
    TjzExtendedProperty* GetItemByNameValue(const QString& name, const Variant& value);
    /// The first of that name exists and is enabled.
    bool HasProperty(const QString& name);
    /// One of that name has the value, enabled or not.
    bool HasProperty(const QString& name, const Variant& value);
    int GetPropertiesCount(const QString& name);
    /// Of the first of that name, enabled or not; Null when none.
    Variant GetValueByName(const QString& name);
    bool ExistAndTrue(const QString& name);
    bool HasEnabled();
    Variant GetValue(int index);
    void SetValue(int index, const Variant& value);
    /// Changes the value of the first of that name, or adds a persistent one.
    void SetValueByName(const QString& name, const Variant& value);
    /// The same, adding a temporary one.
    void SetTempValueByName(const QString& name, const Variant& value);
    /// Always adds.
    TjzExtendedProperty* AddValue(const QString& name, const Variant& value);
    /// The owner's key changed: every property follows it.
    void SetIDSubElements(const Variant& id);

    ObjectPtr GetNewObject(TjzObjectMode mode) override;
    bool IsFilterValid(TjzObject& object) override;
    TjzObject* GetMirrorObject(TjzObject& object) override;

private:
    TjzExtendedProperty* addNew(const QString& name, const Variant& value, TjzObjectMode mode);
};

/// A known extended property: the class it belongs to, its name, caption and default value.
class TjzExtendedPropertyInfo : public TgxInfo {
public:
    static const ClassDescriptor& staticDescriptor();
    const ClassDescriptor& descriptor() const override { return staticDescriptor(); }

    /// The name of the schema class, as its descriptor gives it: "TjzTable".
    QString ObjectClass;
    QString Name;
    QString Description;
    Variant DefaultValue;
};

/// Known extended properties as the registry hands them out; the registry owns them.
using TjzSchemaExtensionList = std::vector<const TjzExtendedPropertyInfo*>;

/// The registry of known extended properties: at most one per class and name, the first registration wins.
class TjzSchemaExtensionInfoManager {
public:
    void RegisterSchemaExtension(const QString& objectClass, const QString& name, const QString& description,
                                 const Variant& defaultValue);
    int Count() const { return static_cast<int>(items_.size()); }
    const TjzExtendedPropertyInfo& GetItem(int index) const { return *items_.at(index); }
    /// The first of that name, whatever its class.
    const TjzExtendedPropertyInfo* GetItemByName(const QString& name) const;
    /// Of exactly that class.
    const TjzExtendedPropertyInfo* GetExtension(const ClassDescriptor& objectClass, const QString& name) const;
    const TjzExtendedPropertyInfo* GetExtension(const QString& objectClass, const QString& name) const;
    /// Of the class and its ancestors, in registration order.
    std::vector<const TjzExtendedPropertyInfo*> GetExtension(const ClassDescriptor& objectClass) const;
    void Clear() { items_.clear(); }

private:
    std::vector<std::unique_ptr<TjzExtendedPropertyInfo>> items_;
};

TjzSchemaExtensionInfoManager& jzSchemaExtensionInfoManager();
void gxRegisterSchemaExtension(const QString& objectClass, const QString& name, const QString& description,
                               const Variant& defaultValue);
/// The known extended properties of tables, fields, relations and users; run once at start-up.
void registerSchemaExtensions();

} // namespace kivo::schema
