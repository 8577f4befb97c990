#pragma once

#include "framework/xml/xsd_objects.h"

/// The leaf declarations of a schema: annotations, attributes, simple types and their facets.
namespace kivo::xsd {

enum class TXSDUse { xsdOptional, xsdProhibited, xsdRequired };

/// Documentation text as one line: breaks and tabs as blanks, runs of blanks as one, no blanks at the ends.
QString normalizedDocumentation(const QString& text);

class TXSDAnnotation : public TXSDCustomObject {
    KIVO_XSD_CLASS(TXSDAnnotation)
public:
    using TXSDCustomObject::TXSDCustomObject;

    void LoadObject(XmlNode node) override;
    void Assign(TXSDCustomObject& source) override;

    /// All documentation entries as one normalised line; empty without any.
    QString Documentation() const;
    /// Replaces the entries by the lines of the value; an empty value changes nothing.
    void SetDocumentation(const QString& value);

    QString Appinfo;

private:
    std::optional<QStringList> documentation_;
};

class TXSDAnnotationCollection : public TXSDObjectCollection {
    KIVO_XSD_CLASS(TXSDAnnotationCollection)
public:
    using TXSDObjectCollection::TXSDObjectCollection;
    void LoadObject(XmlNode node) override;
    /// Each annotation's documentation and a line break.
    QString GetAnnotationText() const override;
    TXSDAnnotation* GetAnnotation(int index) const;
};

class TXSDEnumeration : public TXSDObject {
    KIVO_XSD_CLASS(TXSDEnumeration)
public:
    using TXSDObject::TXSDObject;
    void LoadObject(XmlNode node) override;
    Variant value;
};

class TXSDPattern : public TXSDObject {
    KIVO_XSD_CLASS(TXSDPattern)
public:
    using TXSDObject::TXSDObject;
    void LoadObject(XmlNode node) override;
    Variant value;
};

class TXSDEnumerationCollection : public TXSDObjectCollection {
    KIVO_XSD_CLASS(TXSDEnumerationCollection)
public:
    using TXSDObjectCollection::TXSDObjectCollection;
    void LoadObject(XmlNode node) override;
    void Assign(TXSDCustomObject& source) override;
    TXSDEnumeration* Getenumeration(int index) const;
    /// The longest value in characters, as Str writes it.
    int GetMaxValueLength();
    /// Whether some value is exactly this text.
    bool HasValue(const QString& value) const;

private:
    int maxLength_ = 0;
};

class TXSDPatternCollection : public TXSDObjectCollection {
    KIVO_XSD_CLASS(TXSDPatternCollection)
public:
    using TXSDObjectCollection::TXSDObjectCollection;
    void LoadObject(XmlNode node) override;
    void Assign(TXSDCustomObject& source) override;
    TXSDPattern* GetPatternItems(int index) const;
};

/// A restriction with its facets, held as data: nothing here checks a value against them.
class TXSDRestriction : public TXSDObject {
    KIVO_XSD_CLASS(TXSDRestriction)
public:
    TXSDRestriction(TXSDLibrary* library, TXSDCustomObject* parent);
    ~TXSDRestriction() override;

    void LoadObject(XmlNode node) override;
    void Assign(TXSDCustomObject& source) override;
    TXSDCustomObject* GetTypeObj() override;
    Variant GetTextValue(const Variant& value, bool& recoded) const override;
    using TXSDObject::GetTextValue;

    /// The first pattern; false when there is none or the restriction was never read.
    bool GetPatternText(QString& pattern) const;
    QString PatternText() const;
    /// Its own name, its parent's, or its type object's.
    QString GetTypeName();

    const QString& base() const { return base_; }
    void setBase(const QString& value);
    /// The first base that was ever set.
    const QString& firstBase() const { return firstBase_; }
    TXSDEnumerationCollection& enumeration() const;
    TXSDPatternCollection& pattern() const;
    const TXSDEnumerationCollection* madeEnumeration() const { return enumeration_.made(); }

    int length = 0;
    int maxLength = 0;
    int minLength = 0;
    int fractionDigits = 0;
    Variant maxExclusive = Variant::null();
    Variant maxInclusive = Variant::null();
    Variant minExclusive = Variant::null();
    Variant minInclusive = Variant::null();
    int totalDigits = 0;

protected:
    void InternalAssignTyped() override;

private:
    /// Takes over what this restriction leaves open from the restriction of its base type.
    void inherit(TXSDRestriction& base);
    void appendEnumerationsAndPatterns(TXSDRestriction& source);

    Part<TXSDEnumerationCollection> enumeration_;
    Part<TXSDPatternCollection> pattern_;
    QString base_;
    QString firstBase_;
};

class TXSDSimpleType : public TXSDObject {
    KIVO_XSD_CLASS(TXSDSimpleType)
public:
    TXSDSimpleType(TXSDLibrary* library, TXSDCustomObject* parent);
    ~TXSDSimpleType() override;

    void LoadObject(XmlNode node) override;
    void Assign(TXSDCustomObject& source) override;
    bool GetIsTypeObject() const override { return true; }
    TXSDDataType GetInternalDataType() const override;
    Variant GetTextValue(const Variant& value, bool& recoded) const override;
    using TXSDObject::GetTextValue;
    QString NameForSearch();

    TXSDRestriction& Restruction() const;
    const TXSDRestriction* madeRestriction() const { return restriction_.made(); }

protected:
    void InternalAssignTyped() override;

private:
    friend class TXSDAttribute; // which types its own simple type again, whether or not that ran before
    Part<TXSDRestriction> restriction_;
    QString nameForSearch_;
};

class TXSDSimpleTypeCollection : public TXSDObjectCollection {
    KIVO_XSD_CLASS(TXSDSimpleTypeCollection)
public:
    using TXSDObjectCollection::TXSDObjectCollection;
    void LoadObject(XmlNode node) override;
    TXSDSimpleType* GetSimpleType(int index) const;
};

class TXSDAttribute : public TXSDObject {
    KIVO_XSD_CLASS(TXSDAttribute)
public:
    TXSDAttribute(TXSDLibrary* library, TXSDCustomObject* parent);
    ~TXSDAttribute() override;

    void LoadObject(XmlNode node) override;
    void Assign(TXSDCustomObject& source) override;
    QString GetXPathName() const override { return '@' + Name; }
    TXSDDataType GetInternalDataType() const override;
    TXSDObjectType GetObjectType() const override { return TXSDObjectType::otAttribute; }
    bool GetMayHaveValue() const override { return true; }
    Variant GetTextValue(const Variant& value, bool& recoded) const override;
    using TXSDObject::GetTextValue;

    TXSDSimpleType& SimpleType() const;
    TXSDRestriction& Restruction() const { return SimpleType().Restruction(); }

    TXSDUse use = TXSDUse::xsdOptional;
    QString default_;
    QString fixed;

protected:
    void InternalAssignTyped() override;

private:
    Part<TXSDSimpleType> simpleType_;
};

class TXSDAttributeCollection : public TXSDObjectCollection {
    KIVO_XSD_CLASS(TXSDAttributeCollection)
public:
    using TXSDObjectCollection::TXSDObjectCollection;
    void LoadObject(XmlNode node) override;
    void Assign(TXSDCustomObject& source) override;
    QString GetXPathName() const override { return {}; }
    /// The first attribute of that name in any letter case.
    TXSDAttribute* AttributeByName(const QString& name) const;
    TXSDAttribute* GetAttribute(int index) const;
    /// Copies of the source's attributes, appended, or put first.
    void appendCopies(const TXSDAttributeCollection& source, TXSDCustomObject* parent, bool atFront = false);
};

/// The display value of a declaration of a simple type: an enumerated code becomes its documentation, dates and
/// date-times become QDateTime, a boolean "Да" or "Нет".
Variant displayValue(const TXSDRestriction* restriction, TXSDDataType type, const Variant& value, bool& recoded);

} // namespace kivo::xsd
