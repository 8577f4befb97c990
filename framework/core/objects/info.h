#pragma once

#include "framework/core/message_bus.h"
#include "framework/core/objects/property_object.h"

namespace kivo {

/// A stored object with an identity.
class TgxInfo : public TgxPropertyObject {
public:
    static const ClassDescriptor& staticDescriptor();
    const ClassDescriptor& descriptor() const override { return staticDescriptor(); }

    int Tag = 0;
    QString GUID;
    QString ClassGUID;
};

/// A stored object that leaves its identity out of the file.
class TgxInfoLowData : public TgxInfo {
protected:
    bool NotWriteProperty(const QString& name) const override;
};

/// An owning list whose items are stored as child elements named after their classes.
class TgxInfoList : public TgxPropertyObject {
public:
    const ClassDescriptor& descriptor() const override;

    int GetCount() const { return static_cast<int>(items_.size()); }
    /// An index outside the list raises an error.
    TgxPropertyObject& GetItem(int index) const;
    /// -1 when absent.
    int IndexOf(const TgxPropertyObject& item) const;
    TgxPropertyObject& Add(std::unique_ptr<TgxPropertyObject> item);
    /// Takes the item out; it is destroyed unless the caller keeps it.
    std::unique_ptr<TgxPropertyObject> Delete(int index);
    void Clear() { items_.clear(); }

    void WriteXML(XmlNode node, TgxXMLWriteMode mode = TgxXMLWriteMode::wmAttrubute) const override;
    void ReadXML(XmlNode node, TgxXMLWriteMode mode = TgxXMLWriteMode::wmAttrubute) override;
    void AssignTo(TgxPropertyObject& destination) const override;

protected:
    /// The class of the item that a node stands for.
    virtual const ClassDescriptor& ItemClass(XmlNode node) const = 0;

private:
    std::vector<std::unique_ptr<TgxPropertyObject>> items_;
};

/// Announces a class to the message bus as it is registered.
struct InfoClassMessage : TgxMessage {
    const ClassDescriptor* infoClass = nullptr;
    QString packageGuid;
};

/// Classes in the order of their registration.
class TgxInfoManager {
public:
    explicit TgxInfoManager(bool allowDoubleClass = false) : allowDoubleClass_(allowDoubleClass) {}

    void RegisterInfoClass(const ClassDescriptor& infoClass, const QString& packageGuid = {});
    /// In any letter case; null when there is none.
    const ClassDescriptor* ClassByName(const QString& name) const;
    const std::vector<const ClassDescriptor*>& classes() const { return classes_; }

private:
    bool allowDoubleClass_;
    std::vector<const ClassDescriptor*> classes_;
};

/// A root object that is stored in a file of its own.
class TgxManager : public TgxInfoLowData {
public:
    /// Runs InternalInitialize, the first time only.
    void Initialize();
    /// The class name without its first three characters.
    QString GetStorageName() const { return descriptor().name().mid(3); }
    void ReadFromFile(const QString& path);
    void WriteToFile(const QString& path) const;

protected:
    virtual void InternalInitialize() {}

private:
    bool initialized_ = false;
};

} // namespace kivo
