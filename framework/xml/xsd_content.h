#pragma once

#include "framework/xml/xsd_types.h"

#include <unordered_set>

/// What gives an element its structure: complex types, content models, derivations, attribute groups and keys.
namespace kivo::xsd {

enum class TXSDKeyType { ktKey, ktKeyRef };

/// A compositor (sequence, choice, all, group) of element and attribute declarations and nested compositors.
class TXSDElementObjectCollection : public TXSDObjectCollection {
    KIVO_XSD_CLASS(TXSDElementObjectCollection)
public:
    using TXSDObjectCollection::TXSDObjectCollection;

    void LoadObject(XmlNode node) override;
    void Assign(TXSDCustomObject& source) override;
    QString GetXPathName() const override { return {}; }

    TXSDCustomObject* GetElement(int index) const { return GetItems(index); }
    /// Exact case.
    TXSDCustomObject* GetElementByName(const QString& name) const { return GetItemByName(name); }
    /// Copies of the source's elements and compositors (not its attributes), each at the position it had there, or
    /// from `at` on.
    void insertCopies(const TXSDElementObjectCollection& source, TXSDCustomObject* parent, int at = 0);

    /// Zero when the whole compositor may be left out.
    int minOccurs = 1;
};

/// What a derivation of complex content, by restriction or by extension, reads: its base and its own attributes and
/// content.
class TXSDComplexDerivation : public TXSDAttributed {
public:
    using TXSDAttributed::TXSDAttributed;
    void LoadObject(XmlNode node) override;
    /// The object named by the type name; else the library's type named by the base, kept once found.
    TXSDCustomObject* GetTypeObj() override;

    const QString& Base() const { return base_.current; }
    /// The first non-empty base ever set also becomes the first base.
    void SetBase(const QString& value) { base_.set(value); }
    const QString& FirstBase() const { return base_.first; }
    TXSDElementObjectCollection& Collection() const { return collection_.of(this); }

protected:
    TXSDBaseName base_;

private:
    TXSDCustomObject* baseType_ = nullptr;
    Part<TXSDElementObjectCollection> collection_;
};

class TXSDComplexContentRestriction : public TXSDComplexDerivation {
    KIVO_XSD_CLASS(TXSDComplexContentRestriction)
public:
    using TXSDComplexDerivation::TXSDComplexDerivation;
};

/// A derivation by extension: once typed it holds the base type's attributes and content before its own.
class TXSDComplexContentExtension : public TXSDComplexDerivation {
    KIVO_XSD_CLASS(TXSDComplexContentExtension)
public:
    using TXSDComplexDerivation::TXSDComplexDerivation;

protected:
    void InternalAssignTyped() override;
};

/// Simple or complex content: its derivation by restriction and its derivation by extension.
template <typename Restricted, typename Extended>
class TXSDContent : public TXSDObject {
public:
    using TXSDObject::TXSDObject;
    void LoadObject(XmlNode node) override {
        TXSDObject::LoadObject(node);
        const QString prefix = GetXS_PREF();
        if (const XmlNode restriction = node.child(prefix + "restriction")) {
            Restriction().LoadObject(restriction);
            derivationLoaded();
        }
        if (const XmlNode extension = node.child(prefix + "extension")) {
            Extension().LoadObject(extension);
            derivationLoaded();
        }
    }
    Restricted& Restriction() const { return restriction_.of(this); }
    Extended& Extension() const { return extension_.of(this); }

protected:
    /// Called once each derivation has been read.
    virtual void derivationLoaded() {}

    Part<Restricted> restriction_;
    Part<Extended> extension_;
};

class TXSDComplexContent : public TXSDContent<TXSDComplexContentRestriction, TXSDComplexContentExtension> {
    KIVO_XSD_CLASS(TXSDComplexContent)
public:
    using TXSDContent::TXSDContent;

protected:
    void InternalAssignTyped() override;
};

class TXSDSimpleContentExtension : public TXSDAttributed {
    KIVO_XSD_CLASS(TXSDSimpleContentExtension)
public:
    using TXSDAttributed::TXSDAttributed;
    void LoadObject(XmlNode node) override;
    QString Base;
};

class TXSDSimpleContent : public TXSDContent<TXSDRestriction, TXSDSimpleContentExtension> {
    KIVO_XSD_CLASS(TXSDSimpleContent)
public:
    using TXSDContent::TXSDContent;
    /// Only a type given to the simple content itself; nothing is looked up.
    TXSDCustomObject* GetTypeObj() override { return nullptr; }

protected:
    /// A simple content is typed with its library.
    void derivationLoaded() override;
    void InternalAssignTyped() override;
};

class TXSDAttributeGroupCollection;

class TXSDAttributeGroup : public TXSDAttributed {
    KIVO_XSD_CLASS(TXSDAttributeGroup)
public:
    using TXSDAttributed::TXSDAttributed;
    static constexpr const char* Keyword = "attributeGroup";
    void LoadObject(XmlNode node) override;
    void Assign(TXSDCustomObject& source) override;
    TXSDAttributeGroupCollection& AttributeGroups() const;

protected:
    void InternalAssignTyped() override;

private:
    Part<TXSDAttributeGroupCollection> attributeGroups_;
};

class TXSDAttributeGroupCollection : public TXSDListOf<TXSDAttributeGroup> {
    KIVO_XSD_CLASS(TXSDAttributeGroupCollection)
public:
    using TXSDListOf::TXSDListOf;
    TXSDAttributeGroup* GetAttributeGroup(int index) const { return item(index); }
};

class TXSDComplexType : public TXSDNamedType {
    KIVO_XSD_CLASS(TXSDComplexType)
public:
    using TXSDNamedType::TXSDNamedType;
    static constexpr const char* Keyword = "complexType";

    void LoadObject(XmlNode node) override;
    void Assign(TXSDCustomObject& source) override;
    QString GetXPathName() const override { return {}; }

    TXSDElementObjectCollection& Collection() const { return collection_.of(this); }
    TXSDAttributeCollection& Attributes() const { return attributes_.of(this); }
    TXSDComplexContent& ComplexContent() const { return complexContent_.of(this); }
    TXSDSimpleContent& SimpleContent() const { return simpleContent_.of(this); }
    TXSDAttributeGroupCollection& AttributeGroups() const { return attributeGroups_.of(this); }
    TXSDAnnotationCollection& Anotations() const { return annotations_.of(this); }

    bool mixed = false;
    bool defaultAttributesApply = false;

protected:
    void InternalAssignTyped() override;

private:
    Part<TXSDAnnotationCollection> annotations_;
    Part<TXSDElementObjectCollection> collection_;
    Part<TXSDAttributeCollection> attributes_;
    Part<TXSDComplexContent> complexContent_;
    Part<TXSDSimpleContent> simpleContent_;
    Part<TXSDAttributeGroupCollection> attributeGroups_;
};

class TXSDComplexTypeCollection : public TXSDListOf<TXSDComplexType> {
    KIVO_XSD_CLASS(TXSDComplexTypeCollection)
public:
    using TXSDListOf::TXSDListOf;
    TXSDComplexType* GetComplexType(int index) const { return item(index); }
};

class TXSDElementKey;

/// The selector or field of a key: a path.
class TXSDElementKeyLook : public TXSDObject {
    KIVO_XSD_CLASS(TXSDElementKeyLook)
public:
    using TXSDObject::TXSDObject;
    void LoadObject(XmlNode node) override;
    void SetXPath(const QString& value) { Xpath = value; }
    /// The element that declares the key that owns this look.
    TXSDElement* Element() const;
    QString Xpath;
};

/// A "key" or "keyref" of an element.
class TXSDElementKey : public TXSDObject {
    KIVO_XSD_CLASS(TXSDElementKey)
public:
    TXSDElementKey(TXSDLibrary* library, TXSDCustomObject* parent);
    void LoadObject(XmlNode node) override;
    QString SelectorPath() const { return selector_->Xpath; }
    QString FieldPath() const { return field_->Xpath; }
    TXSDElementKeyLook& Selector() const { return *selector_; }
    TXSDElementKeyLook& Field() const { return *field_; }

    TXSDKeyType TypeKey = TXSDKeyType::ktKey;
    QString refer;
    TXSDElement* Element = nullptr;

private:
    std::unique_ptr<TXSDElementKeyLook> field_;
    std::unique_ptr<TXSDElementKeyLook> selector_;
};

class TXSDElementKeyCollection : public TXSDObjectCollection {
    KIVO_XSD_CLASS(TXSDElementKeyCollection)
public:
    using TXSDObjectCollection::TXSDObjectCollection;
    void LoadObject(XmlNode node) override;
    TXSDElementKey* GetElementKey(int index) const { return static_cast<TXSDElementKey*>(GetItems(index)); }
};

/// The objects of a library to type once it is read; each once, none owned.
class TXSDTypedCollection : public TXSDObjectCollection {
    KIVO_XSD_CLASS(TXSDTypedCollection)
public:
    TXSDTypedCollection(TXSDLibrary* library, TXSDCustomObject* parent)
        : TXSDObjectCollection(library, parent, false) {}
    int Add(TXSDCustomObject* item) override;
    using TXSDObjectCollection::Add;
    void Clear() override;

private:
    std::unordered_set<const TXSDCustomObject*> known_;
};

/// Libraries, not owned.
class TXSDLibraries {
public:
    TXSDLibrary* GetItem(int index) const { return items_.at(index); }
    int GetCount() const { return static_cast<int>(items_.size()); }
    void Add(TXSDLibrary* library) { items_.push_back(library); }
    bool contains(const TXSDLibrary* library) const;
    /// The first library of that file name in any letter case.
    TXSDLibrary* GetLibByName(const QString& name) const;

private:
    std::vector<TXSDLibrary*> items_;
};

struct TXSDLibraryNameSpaceAlias {
    QString Name;  ///< the prefix
    QString Value; ///< the namespace it stands for
};

class TXSDLibraryNameSpaceAliasList {
public:
    int GetCount() const { return static_cast<int>(items_.size()); }
    const TXSDLibraryNameSpaceAlias& GetItem(int index) const { return items_.at(index); }
    void Add(const QString& name, const QString& value) { items_.push_back({name, value}); }
    void Clear() { items_.clear(); }
    /// The namespace of the first alias of that prefix in any letter case; empty when none.
    QString GetNameSpaceByAlias(const QString& alias) const;

private:
    std::vector<TXSDLibraryNameSpaceAlias> items_;
};

} // namespace kivo::xsd
