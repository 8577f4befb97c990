#pragma once

#include "framework/schema/core/schema.h"
#include "framework/schema/objects/enumerations.h"

/// The bases of the dictionary's metadata objects and their collections.
namespace kivo::schema {

class TjzSchema;

/// The factory of a class's descriptor.
template <typename T>
ClassDescriptor::Factory maker() {
    return [] { return std::unique_ptr<TgxPropertyObject>(new T); };
}

/// The published key, names and texts that every metadata class stores, by their published names.
Property publishedID();
Property publishedBaseName();
Property publishedTitle();
Property publishedRemarka();
Property publishedHint();
/// A foreign key: a Variant property that names another object.
template <typename Class>
Property keyProperty(const QString& name, const Variant& (Class::*getter)() const,
                     void (Class::*setter)(const Variant&)) {
    return typed(accessor(name, getter, setter), "TjzKeyType");
}

/// A published picture or stream that a member function gives.
template <typename Class>
Property pictureProperty(const QString& name, TjzBlobProperty& (Class::*getter)(),
                         PropertyKind kind = PropertyKind::Picture) {
    Property result{.name = name, .kind = kind};
    result.stream = [=](TgxPropertyObject& of) -> StreamProperty* { return &(static_cast<Class&>(of).*getter)(); };
    return result;
}

/// A metadata object: a table, a field, a user ...
class TjzSystemObject : public TjzObject {
public:
    static const ClassDescriptor& staticDescriptor();
    const ClassDescriptor& descriptor() const override { return staticDescriptor(); }
    /// Null when the object's schema is no dictionary schema.
    TjzSchema* Schema() const;

protected:
    void Create(TjzCustomSchema* schema, TjzObjectMode mode) override;
};

/// A root collection of metadata objects.
class TjzSystemObjects : public TjzObjects {
public:
    static const ClassDescriptor& staticDescriptor();
    const ClassDescriptor& descriptor() const override { return staticDescriptor(); }
    TjzSchema* Schema() const;
};

/// A metadata object with a picture that the windows show: tables, fields and relations.
class TjzSystemObjectWithGlyph : public TjzSystemObject {
public:
    static const ClassDescriptor& staticDescriptor();
    const ClassDescriptor& descriptor() const override { return staticDescriptor(); }

    /// The picture's stream; empty when there is none.
    virtual TjzBlobProperty& GetGlyph() { return glyph_; }
    TjzBlobProperty& Glyph() { return GetGlyph(); }
    bool GlyphSleeping() const { return glyphSleeping_; }
    void SetGlyphSleeping(bool value) { glyphSleeping_ = value; }
    /// Refuses a change outside editing, except while the schema is made or loaded.
    void SetGlyph(const QByteArray& picture);

    void SaveState() override;
    void LoadState() override;
    /// A picture of its own is never replaced by the source's.
    void AssignObject(TjzObject& source, TjzOldNewObjects* oldNew, TjzAppendMode mode,
                      const TjzObjectAssignCheck& check) override;

protected:
    /// Refuses a base name that holds anything but letters and digits.
    void checkBaseName(const QString& name, const Variant& value);

    class GlyphBlob : public TjzBlobProperty {
    public:
        explicit GlyphBlob(TjzSystemObjectWithGlyph* owner) : TjzBlobProperty(owner, "Glyph"), owner_(owner) {}
        void setContent(const QByteArray& bytes) override;

    private:
        TjzSystemObjectWithGlyph* owner_;
    };

    GlyphBlob glyph_{this};
    std::optional<QByteArray> glyphState_;
    bool glyphSleeping_ = false;
};

/// The schema of an item, as the dictionary schema; null for another or none.
TjzSchema* dictionaryOf(const TjzCustomObject& item);

/// A new collection of the class T, owned by `owner` and registered as its child collection.
template <typename T>
std::shared_ptr<T> childCollection(TjzObject& owner, TjzCustomSchema* schema, TjzObjectsStorageType storage,
                                   bool registerChild = true) {
    auto objects = TjzObjects::create<T>(schema, storage, &owner);
    if (registerChild)
        owner.AddChildObjects(*objects);
    return objects;
}

/// Whether a text holds a blank, a quote or another separator that names may not.
bool StrgCheck(const QString& text);

} // namespace kivo::schema
