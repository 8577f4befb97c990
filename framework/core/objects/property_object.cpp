#include "framework/core/objects/property_object.h"

#include "framework/core/errors.h"

namespace kivo {
namespace {

/// The object of an object property, unless that would lead in a circle. Looking does not change the owner.
TgxPropertyObject* nested(const TgxPropertyObject& owner, const Property& property) {
    TgxPropertyObject* object = property.object(const_cast<TgxPropertyObject&>(owner));
    return object == &owner ? nullptr : object;
}

} // namespace

Variant TgxPropertyObject::GetPropertyValueByName(const QString& name) const {
    const Property* property = descriptor().PropertyByName(name);
    return property && property->get ? property->get(*this) : Variant::null();
}

void TgxPropertyObject::SetPropertyValueByName(const QString& name, const Variant& value) {
    const Property* property = descriptor().PropertyByName(name);
    try {
        if (property && property->set)
            property->set(*this, value);
    } catch (EgxException& error) {
        ReRaise(error, descriptor().name() + '.' + name);
    }
}

void TgxPropertyObject::ClearProperties() {
    for (const Property& property : descriptor().properties())
        SetPropertyValueByName(property.name, {});
}

void TgxPropertyObject::WriteXML(XmlNode node, TgxXMLWriteMode mode) const {
    for (const Property& property : descriptor().properties()) {
        if (NotWriteProperty(property.name))
            continue;
        if (property.object) {
            if (const TgxPropertyObject* object = nested(*this, property))
                object->WriteXML(node.addChild(property.name), mode);
            continue;
        }
        const Variant value = GetPropertyValueByName(property.name);
        if (value.isNull() || V2S(value) == "0")
            continue;
        if (mode == TgxXMLWriteMode::wmAttrubute)
            node.setAttr(property.name, V2S(value));
        else
            node.addChild(property.name, V2S(value));
    }
}

void TgxPropertyObject::ReadXML(XmlNode node, TgxXMLWriteMode mode) {
    for (const Property& property : descriptor().properties()) {
        if (NotWriteProperty(property.name))
            continue;
        const XmlNode child = node.child(property.name);
        if (property.object) {
            if (TgxPropertyObject* object = nested(*this, property); object && child)
                object->ReadXML(child, mode);
        } else if (mode == TgxXMLWriteMode::wmAttrubute ? node.hasAttr(property.name) : bool(child)) {
            SetPropertyValueByName(property.name,
                                   mode == TgxXMLWriteMode::wmNode ? child.text() : node.attr(property.name));
        }
    }
}

void TgxPropertyObject::WriteFileXML(const QString& path, TgxXMLWriteMode mode) const {
    const XmlDocument document(descriptor().name());
    WriteXML(document.root(), mode);
    document.save(path);
}

void TgxPropertyObject::ReadFileXML(const QString& path, TgxXMLWriteMode mode) {
    ReadXML(XmlDocument::load(path).root(), mode);
}

void TgxPropertyObject::AssignTo(TgxPropertyObject& destination) const {
    // Not by way of XML, which leaves zeros out and so would keep the destination's old numbers.
    for (const Property& property : descriptor().properties()) {
        const Property* target = destination.descriptor().PropertyByName(property.name);
        if (!target || NotWriteProperty(property.name) || destination.NotWriteProperty(property.name))
            continue;
        if (!property.object) {
            destination.SetPropertyValueByName(property.name, GetPropertyValueByName(property.name));
        } else if (target->object) {
            const TgxPropertyObject* from = nested(*this, property);
            if (TgxPropertyObject* to = nested(destination, *target); from && to)
                from->AssignTo(*to);
        }
    }
}

bool TgxPropertyObject::NotWriteProperty(const QString&) const {
    return false;
}

} // namespace kivo
