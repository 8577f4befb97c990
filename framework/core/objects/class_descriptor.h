#pragma once

#include "framework/core/variant.h"

#include <QStringList>

#include <functional>
#include <memory>

namespace kivo {

class TgxPropertyObject;

enum class PropertyKind { Integer, Int64, Boolean, Enumeration, Float, Text, Variant, Object };

/// One published property. Its name and its place among the others are part of the file formats.
struct Property {
    QString name;
    PropertyKind kind = PropertyKind::Variant;
    /// An enumeration reads as its member's name, and takes a name or an ordinal.
    std::function<Variant(const TgxPropertyObject&)> get;
    /// Absent for a read-only property. An unfit value raises EConvertError.
    std::function<void(TgxPropertyObject&, const Variant&)> set;
    /// For the kind Object, instead of the two above; may give null.
    std::function<TgxPropertyObject*(TgxPropertyObject&)> object;
    QStringList enumerationNames;
};

/// What the program knows at run time of a class whose objects are stored. The data dictionary and its look-ups
/// will keep their tables, fields and rights as such objects; nothing of the documents is stored this way.
class ClassDescriptor {
public:
    using Factory = std::function<std::unique_ptr<TgxPropertyObject>()>;

    /// The parent's properties come first; one that is declared again keeps its place.
    ClassDescriptor(QString name, const ClassDescriptor* parent, Factory factory, const std::vector<Property>& own);

    /// The name under which the class is stored.
    const QString& name() const { return name_; }
    const ClassDescriptor* parent() const { return parent_; }
    bool inherits(const ClassDescriptor& ancestor) const;
    /// Raises an error for a class without a factory.
    std::unique_ptr<TgxPropertyObject> create() const;

    const std::vector<Property>& properties() const { return properties_; }
    /// In any letter case; null when there is none.
    const Property* PropertyByName(const QString& name) const;

private:
    QString name_;
    const ClassDescriptor* parent_;
    Factory factory_;
    std::vector<Property> properties_;
};

template <typename Class>
std::unique_ptr<TgxPropertyObject> factoryOf() {
    return std::make_unique<Class>();
}

/// The ordinal of an enumeration's member, given by name in any letter case or by number.
int enumerationOrdinal(const QStringList& names, const Variant& value);

/// A property that is a data member. An enumeration needs the names of its members.
template <typename Class, typename Value>
Property property(const QString& name, Value Class::*member, const QStringList& names = {}) {
    Property result{.name = name, .enumerationNames = names};
    const auto access = [&](PropertyKind kind, auto toVariant, auto fromVariant) {
        result.kind = kind;
        result.get = [=](const TgxPropertyObject& of) { return toVariant(static_cast<const Class&>(of).*member); };
        result.set = [=](TgxPropertyObject& of, const Variant& to) {
            static_cast<Class&>(of).*member = fromVariant(to);
        };
    };
    const auto same = [](const Variant& value) { return value; };
    if constexpr (std::is_enum_v<Value>) {
        access(
            PropertyKind::Enumeration, [=](Value value) { return Variant(names.value(static_cast<int>(value))); },
            [=](const Variant& value) { return static_cast<Value>(enumerationOrdinal(names, value)); });
    } else if constexpr (std::is_same_v<Value, bool>) {
        access(PropertyKind::Boolean, same, V2B);
    } else if constexpr (std::is_same_v<Value, int>) {
        access(PropertyKind::Integer, same, V2I);
    } else if constexpr (std::is_same_v<Value, qint64>) {
        access(PropertyKind::Int64, same, V2I64);
    } else if constexpr (std::is_same_v<Value, double>) {
        access(PropertyKind::Float, same, V2D);
    } else if constexpr (std::is_same_v<Value, QString>) {
        access(PropertyKind::Text, same, V2S);
    } else if constexpr (std::is_same_v<Value, Variant>) {
        access(PropertyKind::Variant, same, same);
    } else {
        result.kind = PropertyKind::Object;
        result.object = [=](TgxPropertyObject& of) -> TgxPropertyObject* { return &(static_cast<Class&>(of).*member); };
    }
    return result;
}

} // namespace kivo
