#pragma once

#include "framework/core/objects/class_descriptor.h"
#include "framework/core/xml.h"

namespace kivo {

/// Where plain properties go; an object is always a child element.
enum class TgxXMLWriteMode { wmAttrubute, wmNode };

/// An object whose published properties are reached by name, and written to and read from XML.
class TgxPropertyObject {
public:
    virtual ~TgxPropertyObject() = default;
    virtual const ClassDescriptor& descriptor() const = 0;

    /// Null when there is no such property.
    Variant GetPropertyValueByName(const QString& name) const;
    /// A name that is no writable property is ignored.
    void SetPropertyValueByName(const QString& name, const Variant& value);
    /// Resets every property that is not an object to its empty value.
    void ClearProperties();

    /// Null values, and those whose text is "0", are left out.
    virtual void WriteXML(XmlNode node, TgxXMLWriteMode mode = TgxXMLWriteMode::wmAttrubute) const;
    /// A property that the node lacks keeps its value.
    virtual void ReadXML(XmlNode node, TgxXMLWriteMode mode = TgxXMLWriteMode::wmAttrubute);
    /// The document element is named after the class.
    void WriteFileXML(const QString& path, TgxXMLWriteMode mode = TgxXMLWriteMode::wmAttrubute) const;
    void ReadFileXML(const QString& path, TgxXMLWriteMode mode = TgxXMLWriteMode::wmAttrubute);
    /// Copies the stored properties that both objects have.
    virtual void AssignTo(TgxPropertyObject& destination) const;

protected:
    /// True for a property that is neither written nor read.
    virtual bool NotWriteProperty(const QString& name) const;
};

} // namespace kivo
