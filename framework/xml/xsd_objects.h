#pragma once

#include "framework/core/text.h"
#include "framework/core/variant.h"
#include "framework/core/xml.h"

#include <QStringList>

#include <memory>
#include <vector>

/// The object model of an XML Schema: every declaration of a loaded file is an object that knows its owner library,
/// loads itself from its node, is typed once the whole library is read, and can be copied into another object of
/// its class. A named type is used by copying it into the element that names it, so paths of elements read from the
/// top-level declaration down, whatever types they pass through.
namespace kivo::xsd {

enum class TXSDDataType : quint8 {
    vtUnknown,
    vtNone,
    vtString,
    vtChar,
    vtBoolean,
    vtByte,
    vtInteger,
    vtDecimal,
    vtDouble,
    vtFloat,
    vtBinary,
    vtImage,
    vtDate,
    vtDateTime,
    vtGraphic,
    vtObject,
};
enum class TXSDObjectType { otUnknown, otCollection, otElement, otAttribute };
/// The kind of a compositor.
enum class TXSDCollectionType { sequence, all, choice, group, any };
/// The value types of the XML value store.
enum class TgxXMLValueDataType { dtUnknown, dtInteger, dtDecimal, dtFloat, dtDate, dtLogical, dtString };

/// The data type of a built-in type name without its prefix; vtUnknown for names it does not know.
TXSDDataType XSDGetInternalDataType(const QString& name);
TgxXMLValueDataType gxXSDToXmlDataType(TXSDDataType type);
/// The path as a control name: upper case, punctuation as "_".
QString StrgPrep(const QString& text);

class TXSDLibrary;
class TXSDAnnotation;
class TXSDObject;
class TXSDCustomObject;

// Each class names itself, and makes an empty object of its own class for copies.
#define KIVO_XSD_CLASS(Class)                                                                                          \
public:                                                                                                                \
    const char* ClassName() const override {                                                                           \
        return #Class;                                                                                                 \
    }                                                                                                                  \
    std::unique_ptr<TXSDCustomObject> Create(TXSDLibrary* library, TXSDCustomObject* parent) const override {          \
        return std::make_unique<Class>(library, parent);                                                               \
    }

/// What every schema object has: names, type and reference with their resolution, loading, typing and copying.
class TXSDCustomObject {
public:
    TXSDCustomObject(TXSDLibrary* library, TXSDCustomObject* parent);
    virtual ~TXSDCustomObject();
    TXSDCustomObject(const TXSDCustomObject&) = delete;
    TXSDCustomObject& operator=(const TXSDCustomObject&) = delete;

    virtual const char* ClassName() const = 0;
    /// An empty object of the same class.
    virtual std::unique_ptr<TXSDCustomObject> Create(TXSDLibrary* library, TXSDCustomObject* parent) const = 0;

    virtual void LoadObject(XmlNode node);
    /// Registers the node's "xmlns:" prefixes with the owner library.
    void LoadNameSpace(XmlNode node);
    /// Types the object once its library has been read, at most once.
    void AssignTyped();
    /// Copies from an object of the same class; another class raises EgxCommonException.
    virtual void Assign(TXSDCustomObject& source);
    virtual void Afterload() {}

    /// The owner library's schema prefix with ":", or empty.
    virtual QString GetXS_PREF() const;
    virtual QString GetName() const { return Name; }
    virtual TXSDCustomObject* GetTypeObj();
    virtual TXSDCustomObject* GetRefObj();
    virtual bool GetIsTypeObject() const { return false; }
    virtual bool GetIsRef() const { return false; }
    /// The object's own step of a path; empty for objects that add none.
    virtual QString GetXPathName() const { return Name; }
    virtual TXSDDataType GetInternalDataType() const { return internalDataType_; }

    /// "/A/B/@c", computed once.
    QString GetXPath();
    QString GetXPathToControlName() { return StrgPrep(GetXPath()); }
    int GetLevel() const;
    /// The prefix of the type name, and the namespace bound to it.
    QString GetNameSpaceAlias() const;
    QString GetNameSpace() const;
    QString GetLibraryName() const;
    QString GetSourceLibraryName() const;
    /// The owner library; null for a library's own root.
    TXSDLibrary* GetLibrary() const;
    TXSDCustomObject* parent() const { return parent_; }

    const QString& Type_() const { return typeName_; }
    void SetTypeName(const QString& value);
    const QString& Ref() const { return ref_; }
    void SetRef(const QString& value);
    TXSDLibrary* ownerLibrary() const { return library_; }

    // Attribute readers of a node: the attribute of exactly that name, or the fallback when it is absent.
    static QString GetStringAttribute(XmlNode node, const char* name, const QString& fallback);
    static Variant GetVariantAttribute(XmlNode node, const char* name, const Variant& fallback);
    /// "Unbounded" in any letter case is -1; other text that is no integer raises EConvertError.
    static int GetIntAttribute(XmlNode node, const char* name, int fallback);
    static bool GetBoolAttribute(XmlNode node, const char* name, bool fallback);

    bool Has = false;
    QString id;
    QString Name;
    QString Pref;
    bool TypeApplied = false;

protected:
    virtual void InternalAssignTyped() {}
    void setInternalDataType(TXSDDataType type) { internalDataType_ = type; }

private:
    void setTypeName(const QString& value, bool findDataType);

    TXSDLibrary* library_;
    TXSDCustomObject* parent_;
    QString typeName_;
    QString ref_;
    TXSDCustomObject* typeObject_ = nullptr;
    TXSDCustomObject* refObject_ = nullptr;
    bool isAssigned_ = false;
    TXSDDataType internalDataType_ = TXSDDataType::vtUnknown;
    QString xpath_;
    TXSDLibrary* sourceLibrary_ = nullptr;
};

/// An owned part of a declaration, made for its owner on first use: most declarations never need most of their parts,
/// and a schema whose named types are copied into every element that uses them holds many declarations.
template <typename T>
class Part {
public:
    template <typename... More>
    T& of(const TXSDCustomObject* owner, More... more) const {
        if (!typed_) {
            auto made = std::make_unique<T>(owner->ownerLibrary(), const_cast<TXSDCustomObject*>(owner), more...);
            typed_ = made.get();
            object_ = std::move(made);
        }
        return *typed_;
    }
    T* made() const { return typed_; }
    /// Made, and read from a file or copied from such a part.
    bool has() const { return object_ && object_->Has; }

private:
    mutable std::unique_ptr<TXSDCustomObject> object_;
    mutable T* typed_ = nullptr;
};

/// A declaration with an annotation, a kind and a display value.
class TXSDObject : public TXSDCustomObject {
public:
    using TXSDCustomObject::TXSDCustomObject;

    void LoadObject(XmlNode node) override;
    void Assign(TXSDCustomObject& source) override;
    bool GetIsRef() const override { return !Ref().isEmpty(); }

    virtual QString GetAnnotationText() const;
    virtual TXSDObjectType GetObjectType() const { return TXSDObjectType::otUnknown; }
    virtual bool GetMayHaveValue() const { return false; }
    virtual bool GetHasChildItems() const { return false; }
    virtual bool IsCollection() const { return false; }
    /// The value as it is shown and stored: `recoded` tells whether the declaration changed it.
    virtual Variant GetTextValue(const Variant& value, bool& recoded) const;
    Variant GetTextValue(const Variant& value) const;

    TXSDAnnotation& annotation() const;

    QString RefXPath;

private:
    Part<TXSDAnnotation> annotation_;
};

class TXSDElement;
class TXSDComplexType;
class TXSDSimpleType;
class TXSDAttributeCollection;
class TXSDElementKeyCollection;
class TXSDElementObjectCollection;

/// A declaration with attributes of its own.
class TXSDAttributed : public TXSDObject {
public:
    using TXSDObject::TXSDObject;
    TXSDAttributeCollection& Attributes() const;

protected:
    Part<TXSDAttributeCollection> attributes_;
};

/// A declaration whose value may be of a simple type given in place: an element or an attribute.
class TXSDValued : public TXSDObject {
public:
    using TXSDObject::TXSDObject;
    /// Its own data type; else that of its simple type, when it has one.
    TXSDDataType GetInternalDataType() const override;
    Variant GetTextValue(const Variant& value, bool& recoded) const override;
    using TXSDObject::GetTextValue;
    TXSDSimpleType& SimpleType() const;

protected:
    Part<TXSDSimpleType> simpleType_;
};

/// Schema objects in order; owns them unless made otherwise.
class TXSDObjectCollection : public TXSDObject {
public:
    TXSDObjectCollection(TXSDLibrary* library, TXSDCustomObject* parent, bool ownsItems = true);
    ~TXSDObjectCollection() override;

    void Afterload() override;
    bool IsCollection() const override { return true; }
    TXSDObjectType GetObjectType() const override { return TXSDObjectType::otCollection; }

    virtual int Add(TXSDCustomObject* item);
    int Add(std::unique_ptr<TXSDCustomObject> item) { return Add(item.release()); }
    void Insert(int index, std::unique_ptr<TXSDCustomObject> item);
    int IndexOf(const TXSDCustomObject* item) const;
    virtual int GetCount() const { return static_cast<int>(items_.size()); }
    virtual TXSDCustomObject* GetItems(int index) const { return items_.at(index); }
    int Count() const { return GetCount(); }
    /// Removes every item, freeing those it owns.
    virtual void Clear();
    /// The first item of exactly that name.
    TXSDCustomObject* GetItemByName(const QString& name) const;
    /// The first item of the name in any letter case; -1 when absent.
    int GetIndexOfName(const QString& name) const;
    /// The names after the item of the element's name, in order, and those before it, nearest first.
    void MakePositionLists(const TXSDCustomObject& element, QStringList& before, QStringList& after) const;

    TXSDCollectionType CollectionType = TXSDCollectionType::sequence;
    bool RefAssigned = false;

protected:
    void InternalAssignTyped() override;
    /// Loads a new item of class T from the node and appends it.
    template <typename T>
    T* addLoaded(XmlNode node) {
        auto item = std::make_unique<T>(ownerLibrary(), this);
        T* loaded = item.get();
        Add(std::move(item));
        loaded->LoadObject(node);
        return loaded;
    }

private:
    std::vector<TXSDCustomObject*> items_;
    bool ownsItems_;
};

/// Declarations of one class, each read from a child whose local name is the class's keyword in any letter case.
template <typename T>
class TXSDListOf : public TXSDObjectCollection {
public:
    using TXSDObjectCollection::TXSDObjectCollection;
    void LoadObject(XmlNode node) override {
        TXSDObjectCollection::LoadObject(node);
        for (XmlNode child = node.firstChild(); child; child = child.nextSibling())
            if (CText(child.localName(), QString(T::Keyword)))
                addLoaded<T>(child);
    }
    T* item(int index) const { return static_cast<T*>(GetItems(index)); }
};

/// Elements in order, the child elements of an element among them (which it does not own).
class TXSDElementCollection : public TXSDObjectCollection {
    KIVO_XSD_CLASS(TXSDElementCollection)
public:
    using TXSDObjectCollection::TXSDObjectCollection;

    void Assign(TXSDCustomObject& source) override;
    using TXSDObjectCollection::Add;
    int Add(TXSDElement* element);
    TXSDElement* GetElement(int index) const;
    /// Exact case.
    TXSDElement* GetElementByName(const QString& name) const;
};

/// An element declaration.
class TXSDElement : public TXSDValued {
    KIVO_XSD_CLASS(TXSDElement)
public:
    using TXSDValued::TXSDValued;

    void LoadObject(XmlNode node) override;
    void Assign(TXSDCustomObject& source) override;
    void Afterload() override;
    TXSDObjectType GetObjectType() const override { return TXSDObjectType::otElement; }
    bool GetMayHaveValue() const override;

    /// The complex type's content model.
    TXSDElementObjectCollection& GetCollection() const;
    /// The nearest element among the ancestors.
    TXSDElement* GetParentXSDElement() const;

    TXSDComplexType& complexType() const;
    TXSDElementKeyCollection& Keys() const;
    TXSDAttributeCollection& Attributes() const;
    /// The element children of the own complex type, flattened out of their compositors, in document order.
    TXSDElementCollection& ChildElements() const;
    const Variant& Fixed() const { return fixed_; }
    void SetFixed(const Variant& value);
    bool IsFixed() const { return isFixed_; }

    bool Abstract = false;
    QString default_;
    QString ElementType;
    int maxOccurs = 1;
    int minOccurs = 1;
    QString substitutionGroup;
    bool nillable = false;

protected:
    void InternalAssignTyped() override;

private:
    void AddSubElements(TXSDElementObjectCollection& collection);

    Part<TXSDAttributeCollection> attributes_;
    Part<TXSDComplexType> complexType_;
    Part<TXSDElementKeyCollection> keys_;
    Part<TXSDElementCollection> childElements_;
    Variant fixed_;
    bool isFixed_ = false;
};

} // namespace kivo::xsd
