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
class TXSDComplexDerivation : public TXSDObject {
public:
    TXSDComplexDerivation(TXSDLibrary* library, TXSDCustomObject* parent);
    ~TXSDComplexDerivation() override;
    void LoadObject(XmlNode node) override;
    /// The object named by the type name; else the library's type named by the base, kept once found.
    TXSDCustomObject* GetTypeObj() override;

    const QString& Base() const { return base_; }
    /// The first non-empty base ever set also becomes the first base.
    void SetBase(const QString& value);
    const QString& FirstBase() const { return firstBase_; }
    TXSDAttributeCollection& Attributes() const;
    TXSDElementObjectCollection& Collection() const;

protected:
    QString base_;
    QString firstBase_;

private:
    TXSDCustomObject* baseType_ = nullptr;
    Part<TXSDAttributeCollection> attributes_;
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
    void SetFirstBase(const QString& value) { firstBase_ = value; }

protected:
    void InternalAssignTyped() override;
};

class TXSDComplexContent : public TXSDObject {
    KIVO_XSD_CLASS(TXSDComplexContent)
public:
    TXSDComplexContent(TXSDLibrary* library, TXSDCustomObject* parent);
    ~TXSDComplexContent() override;
    void LoadObject(XmlNode node) override;
    TXSDComplexContentRestriction& Restriction() const;
    TXSDComplexContentExtension& Extension() const;

protected:
    void InternalAssignTyped() override;

private:
    Part<TXSDComplexContentRestriction> restriction_;
    Part<TXSDComplexContentExtension> extension_;
};

class TXSDSimpleContentExtension : public TXSDObject {
    KIVO_XSD_CLASS(TXSDSimpleContentExtension)
public:
    TXSDSimpleContentExtension(TXSDLibrary* library, TXSDCustomObject* parent);
    ~TXSDSimpleContentExtension() override;
    void LoadObject(XmlNode node) override;
    TXSDAttributeCollection& Attributes() const;
    QString Base;

private:
    Part<TXSDAttributeCollection> attributes_;
};

class TXSDSimpleContent : public TXSDObject {
    KIVO_XSD_CLASS(TXSDSimpleContent)
public:
    TXSDSimpleContent(TXSDLibrary* library, TXSDCustomObject* parent);
    ~TXSDSimpleContent() override;
    void LoadObject(XmlNode node) override;
    /// Only a type given to the simple content itself; nothing is looked up.
    TXSDCustomObject* GetTypeObj() override { return nullptr; }
    TXSDRestriction& Restriction() const;
    TXSDSimpleContentExtension& Extension() const;

protected:
    void InternalAssignTyped() override;

private:
    Part<TXSDRestriction> restriction_;
    Part<TXSDSimpleContentExtension> extension_;
};

class TXSDAttributeGroupCollection;

class TXSDAttributeGroup : public TXSDObject {
    KIVO_XSD_CLASS(TXSDAttributeGroup)
public:
    TXSDAttributeGroup(TXSDLibrary* library, TXSDCustomObject* parent);
    ~TXSDAttributeGroup() override;
    void LoadObject(XmlNode node) override;
    void Assign(TXSDCustomObject& source) override;
    TXSDAttributeCollection& Attributes() const;
    TXSDAttributeGroupCollection& AttributeGroups() const;
    QString Base;

protected:
    void InternalAssignTyped() override;

private:
    Part<TXSDAttributeCollection> attributes_;
    Part<TXSDAttributeGroupCollection> attributeGroups_;
};

class TXSDAttributeGroupCollection : public TXSDObjectCollection {
    KIVO_XSD_CLASS(TXSDAttributeGroupCollection)
public:
    using TXSDObjectCollection::TXSDObjectCollection;
    void LoadObject(XmlNode node) override;
    TXSDAttributeGroup* GetAttributeGroup(int index) const;
};

class TXSDComplexType : public TXSDObject {
    KIVO_XSD_CLASS(TXSDComplexType)
public:
    TXSDComplexType(TXSDLibrary* library, TXSDCustomObject* parent);
    ~TXSDComplexType() override;

    void LoadObject(XmlNode node) override;
    void Assign(TXSDCustomObject& source) override;
    bool GetIsTypeObject() const override { return true; }
    QString GetXPathName() const override { return {}; }
    QString NameForSearch();

    TXSDElementObjectCollection& Collection() const;
    TXSDAttributeCollection& Attributes() const;
    TXSDComplexContent& ComplexContent() const;
    TXSDSimpleContent& SimpleContent() const;
    TXSDAttributeGroupCollection& AttributeGroups() const;
    TXSDAnnotationCollection& Anotations() const;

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
    QString nameForSearch_;
};

class TXSDComplexTypeCollection : public TXSDObjectCollection {
    KIVO_XSD_CLASS(TXSDComplexTypeCollection)
public:
    using TXSDObjectCollection::TXSDObjectCollection;
    void LoadObject(XmlNode node) override;
    TXSDComplexType* GetComplexType(int index) const;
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
    ~TXSDElementKey() override;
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
    void Assign(TXSDCustomObject& source) override;
    TXSDElementKey* GetElementKey(int index) const;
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
