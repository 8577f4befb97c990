#pragma once

#include "framework/core/variant.h"

#include <QHash>
#include <QStringList>

#include <any>
#include <functional>
#include <memory>

namespace kivo {

class TgxPropertyObject;

/// Object, Collection, Picture, Blob and Stream properties hold something other than a plain value.
enum class PropertyKind {
    Integer,
    Int64,
    Boolean,
    Enumeration,
    Float,
    Text,
    Variant,
    Object,
    Collection,
    Picture,
    Blob,
    Stream
};

/// The bytes behind a picture, blob or stream property.
class StreamProperty {
public:
    virtual ~StreamProperty() = default;
    virtual QByteArray content() const = 0;
    virtual void setContent(const QByteArray& bytes) = 0;
};

/// One published property. Its name and its place among the others are part of the file formats.
struct Property {
    QString name;
    PropertyKind kind = PropertyKind::Variant;
    /// An enumeration reads as its member's name, and takes a name or an ordinal.
    std::function<Variant(const TgxPropertyObject&)> get;
    /// Absent for a read-only property. An unfit value raises EConvertError.
    std::function<void(TgxPropertyObject&, const Variant&)> set;
    /// For the kinds Object and Collection, instead of the two above; may give null.
    std::function<TgxPropertyObject*(TgxPropertyObject&)> object;
    QStringList enumerationNames;
    /// The declared type: "boolean", "TDateTime", "TjzKeyType", an enumeration's type; empty when nothing asks.
    QString typeName;
    /// For the kinds Picture, Blob and Stream, instead of get and set; may give null.
    std::function<StreamProperty*(TgxPropertyObject&)> stream;
    /// A password: its value is never shown, traced or put into a message.
    bool secret = false;

    /// A write-only property has no reader; a read-only one no writer.
    bool readable() const { return bool(get); }
    bool writable() const { return bool(set); }
    bool holdsObject() const { return bool(object); }
    bool holdsStream() const { return bool(stream); }
};

/// What the program knows at run time of a class whose objects are stored. The data dictionary and its look-ups
/// will keep their tables, fields and rights as such objects; nothing of the documents is stored this way.
class ClassDescriptor {
public:
    using Factory = std::function<std::unique_ptr<TgxPropertyObject>()>;

    /// The parent's properties come first; one that is declared again keeps its place. `classInfo` holds what is
    /// asked of the class itself, without an object (see classInfo()).
    ClassDescriptor(QString name, const ClassDescriptor* parent, Factory factory, const std::vector<Property>& own,
                    std::any classInfo = {});

    /// The name under which the class is stored.
    const QString& name() const { return name_; }
    const ClassDescriptor* parent() const { return parent_; }
    /// The class itself or a descendant.
    bool inherits(const ClassDescriptor& ancestor) const;
    /// This very class, descendants excluded.
    bool isExactly(const ClassDescriptor& other) const { return this == &other; }
    /// The class itself or an ancestor has that name, in any letter case.
    bool inheritsName(const QString& ancestorName) const;
    /// What the class answers without an object (a collection's item class, a provider's name and file types...):
    /// the information of type T given by this class or, failing that, by its nearest ancestor; null when none has.
    template <typename T>
    const T* classInfo() const {
        for (const ClassDescriptor* one = this; one; one = one->parent_)
            if (const T* info = std::any_cast<T>(&one->classInfo_))
                return info;
        return nullptr;
    }
    /// Raises an error for a class without a factory.
    std::unique_ptr<TgxPropertyObject> create() const;

    const std::vector<Property>& properties() const { return properties_; }
    /// Latin letters in any case, through an index; null when there is none.
    const Property* PropertyByName(const QString& name) const;
    /// The place of the property among properties(), or -1.
    int propertyIndex(const QString& name) const;

private:
    QString name_;
    const ClassDescriptor* parent_;
    Factory factory_;
    std::vector<Property> properties_;
    QHash<QString, int> index_; // by the upper-cased name
    QHash<QString, int> exact_; // by the name as declared
    std::any classInfo_;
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
        result.typeName = "boolean";
    } else if constexpr (std::is_same_v<Value, int>) {
        access(PropertyKind::Integer, same, V2I);
    } else if constexpr (std::is_same_v<Value, qint64>) {
        access(PropertyKind::Int64, same, V2I64);
    } else if constexpr (std::is_same_v<Value, double>) {
        access(PropertyKind::Float, same, V2D);
    } else if constexpr (std::is_same_v<Value, QString>) {
        access(PropertyKind::Text, same, V2S);
    } else if constexpr (std::is_same_v<Value, QDateTime>) {
        access(
            PropertyKind::Float, [](const QDateTime& value) { return Variant(value); }, VarToDateTime);
        result.typeName = "TDateTime";
    } else if constexpr (std::is_same_v<Value, Variant>) {
        access(PropertyKind::Variant, same, same);
    } else {
        result.kind = PropertyKind::Object;
        result.object = [=](TgxPropertyObject& of) -> TgxPropertyObject* { return &(static_cast<Class&>(of).*member); };
    }
    return result;
}

/// A property read and written through the member functions of its class, which may log, check or store nothing.
/// The kind follows the reader's type; an enumeration needs the names of its members. Without a writer it is
/// read-only.
template <typename Class, typename Value, typename Setter = std::nullptr_t>
Property accessor(const QString& name, Value (Class::*getter)() const, Setter setter = nullptr,
                  const QStringList& names = {}) {
    using Plain = std::remove_cvref_t<Value>;
    Property result{.name = name, .enumerationNames = names};
    const auto bind = [&](PropertyKind kind, auto toVariant, auto fromVariant) {
        result.kind = kind;
        result.get = [=](const TgxPropertyObject& of) { return toVariant((static_cast<const Class&>(of).*getter)()); };
        if constexpr (!std::is_same_v<Setter, std::nullptr_t>)
            result.set = [=](TgxPropertyObject& of, const Variant& to) {
                (static_cast<Class&>(of).*setter)(fromVariant(to));
            };
    };
    const auto same = [](const auto& value) { return Variant(value); };
    if constexpr (std::is_enum_v<Plain>) {
        bind(
            PropertyKind::Enumeration, [=](Plain value) { return Variant(names.value(static_cast<int>(value))); },
            [=](const Variant& value) { return static_cast<Plain>(enumerationOrdinal(names, value)); });
    } else if constexpr (std::is_same_v<Plain, bool>) {
        bind(PropertyKind::Boolean, same, V2B);
        result.typeName = "boolean";
    } else if constexpr (std::is_same_v<Plain, int>) {
        bind(PropertyKind::Integer, same, V2I);
    } else if constexpr (std::is_same_v<Plain, qint64>) {
        bind(PropertyKind::Int64, same, V2I64);
    } else if constexpr (std::is_same_v<Plain, double>) {
        bind(PropertyKind::Float, same, V2D);
    } else if constexpr (std::is_same_v<Plain, QDateTime>) {
        bind(PropertyKind::Float, same, VarToDateTime);
        result.typeName = "TDateTime";
    } else if constexpr (std::is_same_v<Plain, QString>) {
        bind(PropertyKind::Text, same, V2S);
    } else {
        static_assert(std::is_same_v<Plain, Variant>, "a property holds a plain value");
        bind(PropertyKind::Variant, same, [](const Variant& value) { return value; });
    }
    return result;
}

/// The same property with its declared type's name.
inline Property typed(Property property, const QString& typeName) {
    property.typeName = typeName;
    return property;
}

/// The same property as a password.
inline Property secret(Property property) {
    property.secret = true;
    return property;
}

} // namespace kivo
