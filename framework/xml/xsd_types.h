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
    static constexpr const char* Keyword = "annotation";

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

class TXSDAnnotationCollection : public TXSDListOf<TXSDAnnotation> {
    KIVO_XSD_CLASS(TXSDAnnotationCollection)
public:
    using TXSDListOf::TXSDListOf;
    /// Each annotation's documentation and a line break.
    QString GetAnnotationText() const override;
    TXSDAnnotation* GetAnnotation(int index) const { return item(index); }
};

/// A facet given by one value: an enumerated value or a pattern.
class TXSDFacet : public TXSDObject {
public:
    using TXSDObject::TXSDObject;
    void LoadObject(XmlNode node) override;
    void Assign(TXSDCustomObject& source) override;
    Variant value;
};

class TXSDEnumeration : public TXSDFacet {
    KIVO_XSD_CLASS(TXSDEnumeration)
public:
    using TXSDFacet::TXSDFacet;
    static constexpr const char* Keyword = "enumeration";
};

class TXSDPattern : public TXSDFacet {
    KIVO_XSD_CLASS(TXSDPattern)
public:
    using TXSDFacet::TXSDFacet;
    static constexpr const char* Keyword = "pattern";
};

/// Facets of one kind; a copy holds copies of the source's facets.
template <typename T>
class TXSDFacetCollection : public TXSDListOf<T> {
public:
    using TXSDListOf<T>::TXSDListOf;
    void Assign(TXSDCustomObject& source) override {
        TXSDObject::Assign(source);
        auto& facets = static_cast<TXSDFacetCollection&>(source);
        for (int index = 0; index < facets.GetCount(); ++index) {
            auto copy = std::make_unique<T>(this->ownerLibrary(), this);
            copy->Assign(*facets.item(index));
            this->Add(std::move(copy));
        }
    }
};

class TXSDEnumerationCollection : public TXSDFacetCollection<TXSDEnumeration> {
    KIVO_XSD_CLASS(TXSDEnumerationCollection)
public:
    using TXSDFacetCollection::TXSDFacetCollection;
    TXSDEnumeration* Getenumeration(int index) const { return item(index); }
    /// The longest value in characters, as Str writes it.
    int GetMaxValueLength();
    /// Whether some value is exactly this text.
    bool HasValue(const QString& value) const;

private:
    int maxLength_ = 0;
};

class TXSDPatternCollection : public TXSDFacetCollection<TXSDPattern> {
    KIVO_XSD_CLASS(TXSDPatternCollection)
public:
    using TXSDFacetCollection::TXSDFacetCollection;
    TXSDPattern* GetPatternItems(int index) const { return item(index); }
};

/// The base type a derivation names, and the first non-empty one it ever named.
struct TXSDBaseName {
    void set(const QString& value) {
        current = value;
        if (first.isEmpty())
            first = value;
    }
    QString current;
    QString first;
};

/// A restriction with its facets, held as data: nothing here checks a value against them.
class TXSDRestriction : public TXSDObject {
    KIVO_XSD_CLASS(TXSDRestriction)
public:
    using TXSDObject::TXSDObject;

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

    const QString& base() const { return base_.current; }
    void setBase(const QString& value) { base_.set(value); }
    /// The first non-empty base that was ever set.
    const QString& firstBase() const { return base_.first; }
    TXSDEnumerationCollection& enumeration() const { return enumeration_.of(this); }
    TXSDPatternCollection& pattern() const { return pattern_.of(this); }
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
    TXSDBaseName base_;
};

/// A simple or a complex type.
class TXSDNamedType : public TXSDObject {
public:
    using TXSDObject::TXSDObject;
    bool GetIsTypeObject() const override { return true; }
    /// The name without its prefix.
    QString NameForSearch() const;
};

class TXSDSimpleType : public TXSDNamedType {
    KIVO_XSD_CLASS(TXSDSimpleType)
public:
    using TXSDNamedType::TXSDNamedType;
    static constexpr const char* Keyword = "simpleType";

    void LoadObject(XmlNode node) override;
    void Assign(TXSDCustomObject& source) override;
    TXSDDataType GetInternalDataType() const override;
    Variant GetTextValue(const Variant& value, bool& recoded) const override;
    using TXSDObject::GetTextValue;

    TXSDRestriction& Restruction() const { return restriction_.of(this); }
    const TXSDRestriction* madeRestriction() const { return restriction_.made(); }

protected:
    void InternalAssignTyped() override;

private:
    friend class TXSDAttribute; // which types its own simple type again, whether or not that ran before
    Part<TXSDRestriction> restriction_;
};

class TXSDSimpleTypeCollection : public TXSDListOf<TXSDSimpleType> {
    KIVO_XSD_CLASS(TXSDSimpleTypeCollection)
public:
    using TXSDListOf::TXSDListOf;
    TXSDSimpleType* GetSimpleType(int index) const { return item(index); }
};

class TXSDAttribute : public TXSDValued {
    KIVO_XSD_CLASS(TXSDAttribute)
public:
    using TXSDValued::TXSDValued;
    static constexpr const char* Keyword = "attribute";

    void LoadObject(XmlNode node) override;
    void Assign(TXSDCustomObject& source) override;
    QString GetXPathName() const override { return '@' + Name; }
    TXSDObjectType GetObjectType() const override { return TXSDObjectType::otAttribute; }
    bool GetMayHaveValue() const override { return true; }

    TXSDRestriction& Restruction() const { return SimpleType().Restruction(); }

    TXSDUse use = TXSDUse::xsdOptional;
    QString default_;
    QString fixed;

protected:
    void InternalAssignTyped() override;
};

class TXSDAttributeCollection : public TXSDListOf<TXSDAttribute> {
    KIVO_XSD_CLASS(TXSDAttributeCollection)
public:
    using TXSDListOf::TXSDListOf;
    void Assign(TXSDCustomObject& source) override;
    QString GetXPathName() const override { return {}; }
    /// The first attribute of that name in any letter case.
    TXSDAttribute* AttributeByName(const QString& name) const;
    TXSDAttribute* GetAttribute(int index) const { return item(index); }
    /// Copies of the source's attributes, appended, or put first.
    void appendCopies(const TXSDAttributeCollection& source, TXSDCustomObject* parent, bool atFront = false);
};

/// The display value of a declaration of a simple type: an enumerated code becomes its documentation, dates and
/// date-times become QDateTime, a boolean "Да" or "Нет".
Variant displayValue(const TXSDRestriction* restriction, TXSDDataType type, const Variant& value, bool& recoded);

} // namespace kivo::xsd
