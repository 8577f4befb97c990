#include "framework/xml/xsd_types.h"

#include "framework/core/dates.h"
#include "framework/core/numbers.h"
#include "framework/core/text.h"
#include "framework/xml/xsd_library.h"

#include <QRegularExpression>

namespace kivo::xsd {
namespace {

/// All the text below a node.
QString textContent(XmlNode node) {
    QString text;
    for (pugi::xml_node part = node.raw().first_child(); part; part = part.next_sibling()) {
        if (part.type() == pugi::node_pcdata || part.type() == pugi::node_cdata)
            text += QString::fromUtf8(part.value());
        else if (part.type() == pugi::node_element)
            text += textContent(XmlNode(part));
    }
    return text;
}

/// "hh", "hhmm", "hh:mm:ss", "hh:mm:ss.zzz", optionally followed by "Z" or a zone, which does not shift the time.
QTime readTime(const QString& text) {
    static const QRegularExpression pattern(
        R"(^(\d\d)(?::?(\d\d)(?::?(\d\d)(?:\.(\d{3}))?)?)?(?:Z|[+-]\d\d(?::?\d\d)?)?$)");
    const QRegularExpressionMatch match = pattern.match(text);
    if (!match.hasMatch())
        return {};
    return QTime(match.captured(1).toInt(), match.captured(2).toInt(), match.captured(3).toInt(),
                 match.captured(4).toInt());
}

bool isDateTimeSeparator(QChar character) {
    return character == ' ' || character == 'T';
}

/// A date and time, or a date alone; nothing when the text is neither.
std::optional<QDateTime> readDateTime(const QString& text) {
    QDate date;
    QTime time;
    if (text.size() >= 12 && isDateTimeSeparator(text[10])) {
        date = readYearFirstDate(text.left(10));
        time = readTime(text.mid(11));
    } else if (text.size() >= 10 && isDateTimeSeparator(text[8])) {
        date = readYearFirstDate(text.left(8));
        time = readTime(text.mid(9));
    } else if (const QDate alone = readYearFirstDate(text); alone.isValid()) {
        return QDateTime(alone, QTime(0, 0));
    }
    if (!date.isValid() || !time.isValid())
        return std::nullopt;
    return QDateTime(date, time);
}

/// A bound counts as given unless it is missing or a number not above 0; a bound that is no number is kept.
bool boundIsOpen(const Variant& bound) {
    if (bound.isNothing())
        return true;
    const std::optional<double> number = TryStrToFloat(V2S(bound));
    return number && *number <= 0;
}

} // namespace

Variant displayValue(const TXSDRestriction* restriction, TXSDDataType type, const Variant& value, bool& recoded) {
    recoded = false;
    const TXSDEnumerationCollection* made = restriction ? restriction->madeEnumeration() : nullptr;
    if (made && made->GetCount() > 0) {
        const TXSDEnumerationCollection& enumerations = *made;
        const QString text = V2S(value);
        for (int index = 0; index < enumerations.GetCount(); ++index) {
            const TXSDEnumeration& enumeration = *enumerations.Getenumeration(index);
            if (CText(V2S(enumeration.value), text)) {
                recoded = true;
                return enumeration.GetAnnotationText();
            }
        }
        return value;
    }
    switch (type) {
    case TXSDDataType::vtDate: {
        recoded = true;
        const QDate date = readYearFirstDate(V2S(value));
        return date.isValid() ? Variant(QDateTime(date, QTime(0, 0))) : value;
    }
    case TXSDDataType::vtDateTime: {
        // A date alone is that day; a text that is no date-time stays as it came.
        recoded = true;
        const std::optional<QDateTime> moment = readDateTime(V2S(value));
        return moment ? Variant(*moment) : value;
    }
    case TXSDDataType::vtBoolean: {
        recoded = true;
        const QString text = Str(value);
        return text == "1" || CText(text, QString("true")) ? "Да" : "Нет";
    }
    default:
        return value;
    }
}

QString normalizedDocumentation(const QString& text) {
    QString line = text;
    for (QChar& character : line)
        if (character == '\n' || character == '\r' || character == '\t')
            character = ' ';
    line = Trim(line);
    // Spaces in a row become one.
    QChar* out = line.data();
    const QChar* end = out + line.size();
    for (const QChar* in = out; in != end; ++in)
        if (*in != ' ' || out == line.constData() || out[-1] != ' ')
            *out++ = *in;
    line.truncate(int(out - line.constData()));
    return line;
}

// ---- annotations

void TXSDAnnotation::LoadObject(XmlNode node) {
    TXSDCustomObject::LoadObject(node);
    for (XmlNode child = node.firstChild(); child; child = child.nextSibling())
        if (child.localName() == "documentation") {
            if (!documentation_)
                documentation_.emplace();
            documentation_->append(normalizedDocumentation(textContent(child)));
        }
    if (const XmlNode appinfo = node.child(GetXS_PREF() + "appinfo"))
        Appinfo = textContent(appinfo);
}

void TXSDAnnotation::Assign(TXSDCustomObject& source) {
    TXSDCustomObject::Assign(source);
    auto& annotation = static_cast<TXSDAnnotation&>(source);
    if (annotation.documentation_)
        documentation_ = annotation.documentation_;
    Appinfo = annotation.Appinfo;
}

QString TXSDAnnotation::Documentation() const {
    if (!documentation_)
        return {};
    QString text;
    for (const QString& entry : *documentation_)
        text += entry + "\r\n";
    return normalizedDocumentation(text);
}

void TXSDAnnotation::SetDocumentation(const QString& value) {
    if (value.isEmpty())
        return;
    documentation_ = splitLines(value);
}

QString TXSDAnnotationCollection::GetAnnotationText() const {
    QString text;
    for (int index = 0; index < GetCount(); ++index)
        text += GetAnnotation(index)->Documentation() + "\r\n";
    return text;
}

// ---- enumerations and patterns

void TXSDFacet::LoadObject(XmlNode node) {
    TXSDObject::LoadObject(node);
    value = GetVariantAttribute(node, "value", value);
}

void TXSDFacet::Assign(TXSDCustomObject& source) {
    TXSDObject::Assign(source);
    value = static_cast<TXSDFacet&>(source).value;
}

int TXSDEnumerationCollection::GetMaxValueLength() {
    if (maxLength_ == 0)
        for (int index = 0; index < GetCount(); ++index)
            maxLength_ = std::max(maxLength_, static_cast<int>(Str(Getenumeration(index)->value).size()));
    return maxLength_;
}

bool TXSDEnumerationCollection::HasValue(const QString& value) const {
    for (int index = 0; index < GetCount(); ++index)
        if (Str(Getenumeration(index)->value) == value)
            return true;
    return false;
}

// ---- restrictions

void TXSDRestriction::LoadObject(XmlNode node) {
    TXSDObject::LoadObject(node);
    if (node.hasAttr("base"))
        setBase(node.attr("base"));
    QString type = Trim(base_.current);
    if (ownerLibrary())
        type.remove(ownerLibrary()->GlobalNameSpace + ':');
    setInternalDataType(type.contains(':') ? TXSDDataType::vtUnknown : XSDGetInternalDataType(type));
    if (dynamic_cast<TXSDSimpleContent*>(parent()) && ownerLibrary())
        ownerLibrary()->TypedObjs().Add(this);

    const QString prefix = GetXS_PREF();
    const auto facet = [&](const char* name) -> std::optional<QString> {
        const XmlNode child = node.child(prefix + name);
        return child ? std::optional<QString>(child.attr("value")) : std::nullopt;
    };
    const auto bound = [&](const char* name, Variant& target) {
        if (const auto value = facet(name))
            target = *value;
    };
    const auto count = [&](const char* name, int& target) {
        if (const auto value = facet(name))
            target = V2I(Variant(*value));
    };
    bound("minExclusive", minExclusive);
    bound("minInclusive", minInclusive);
    bound("maxExclusive", maxExclusive);
    bound("maxInclusive", maxInclusive);
    count("totalDigits", totalDigits);
    count("fractionDigits", fractionDigits);
    count("length", length);
    count("minLength", minLength);
    count("maxLength", maxLength);
    if (node.child(prefix + "enumeration"))
        enumeration().LoadObject(node);
    if (node.child(prefix + "pattern"))
        pattern().LoadObject(node);
}

namespace {

/// Appends to the owner's facets the value and documentation of each of the source's, made when there is one.
template <typename Facets>
void appendFacets(const Facets* source, const Part<Facets>& target, TXSDRestriction* owner) {
    for (int index = 0; source && index < source->GetCount(); ++index) {
        const auto& from = *source->item(index);
        auto copy = std::make_unique<std::remove_cvref_t<decltype(from)>>(owner->ownerLibrary(), owner);
        copy->value = from.value;
        copy->annotation().SetDocumentation(normalizedDocumentation(from.annotation().Documentation()));
        copy->annotation().Has = true;
        target.of(owner).Add(std::move(copy));
        target.of(owner).Has = true;
    }
}

} // namespace

void TXSDRestriction::appendEnumerationsAndPatterns(TXSDRestriction& source) {
    appendFacets(source.enumeration_.made(), enumeration_, this);
    appendFacets(source.pattern_.made(), pattern_, this);
}

void TXSDRestriction::inherit(TXSDRestriction& base) {
    for (auto [own, inherited] :
         {std::pair{&length, base.length}, std::pair{&maxLength, base.maxLength}, std::pair{&minLength, base.minLength},
          std::pair{&fractionDigits, base.fractionDigits}, std::pair{&totalDigits, base.totalDigits}})
        if (*own <= 0)
            *own = inherited;
    for (auto [own, inherited] :
         {std::pair{&maxExclusive, &base.maxExclusive}, std::pair{&maxInclusive, &base.maxInclusive},
          std::pair{&minExclusive, &base.minExclusive}, std::pair{&minInclusive, &base.minInclusive}})
        if (boundIsOpen(*own))
            *own = *inherited;
    appendEnumerationsAndPatterns(base);
    base_.set(base.base_.current);
}

void TXSDRestriction::InternalAssignTyped() {
    if (!base_.current.isEmpty() && ownerLibrary()) {
        if (TXSDCustomObject* type = ownerLibrary()->GetTypeByName(base_.current)) {
            type->AssignTyped();
            if (auto* simple = dynamic_cast<TXSDSimpleType*>(type)) {
                inherit(simple->Restruction());
            } else if (auto* complex = dynamic_cast<TXSDComplexType*>(type); complex && complex->SimpleContent().Has) {
                TXSDSimpleContent& content = complex->SimpleContent();
                if (content.Restriction().Has)
                    inherit(content.Restriction());
                if (content.Extension().Has)
                    base_.current = content.Extension().Base;
                Has = true;
            }
        }
    }
    if (Type_().isEmpty())
        SetTypeName(base_.current);
}

void TXSDRestriction::Assign(TXSDCustomObject& source) {
    TXSDObject::Assign(source);
    auto& restriction = static_cast<TXSDRestriction&>(source);
    length = restriction.length;
    maxLength = restriction.maxLength;
    minLength = restriction.minLength;
    fractionDigits = restriction.fractionDigits;
    maxExclusive = restriction.maxExclusive;
    maxInclusive = restriction.maxInclusive;
    minExclusive = restriction.minExclusive;
    minInclusive = restriction.minInclusive;
    totalDigits = restriction.totalDigits;
    if (base_.first.isEmpty())
        base_.first = restriction.base_.first;
    setBase(restriction.base_.current);
    appendEnumerationsAndPatterns(restriction);
    if (restriction.enumeration_.made() && restriction.enumeration_.made()->GetCount() > 0)
        Has = true;
}

TXSDCustomObject* TXSDRestriction::GetTypeObj() {
    if (TXSDCustomObject* type = TXSDObject::GetTypeObj())
        return type;
    if (!ownerLibrary())
        return nullptr;
    TXSDCustomObject* type = base_.current.isEmpty() ? nullptr : ownerLibrary()->GetTypeByName(base_.current);
    if (!type && !base_.first.isEmpty())
        type = ownerLibrary()->GetTypeByName(base_.first);
    return type;
}

Variant TXSDRestriction::GetTextValue(const Variant& value, bool& recoded) const {
    return displayValue(this, TXSDDataType::vtUnknown, value, recoded);
}

bool TXSDRestriction::GetPatternText(QString& pattern) const {
    pattern.clear();
    if (!Has || !pattern_.made() || pattern_.made()->GetCount() == 0)
        return false;
    pattern = V2S(pattern_.made()->GetPatternItems(0)->value);
    return true;
}

QString TXSDRestriction::PatternText() const {
    QString pattern;
    GetPatternText(pattern);
    return pattern;
}

QString TXSDRestriction::GetTypeName() {
    if (!Name.isEmpty())
        return Name;
    if (parent() && !parent()->Name.isEmpty())
        return parent()->Name;
    TXSDCustomObject* type = GetTypeObj();
    return type ? type->Name : QString();
}

// ---- simple types

void TXSDSimpleType::LoadObject(XmlNode node) {
    TXSDObject::LoadObject(node);
    if (const XmlNode restriction = node.child(GetXS_PREF() + "restriction"))
        Restruction().LoadObject(restriction);
}

void TXSDSimpleType::InternalAssignTyped() {
    if (TXSDRestriction* restriction = restriction_.made()) {
        restriction->AssignTyped();
        if (Type_().isEmpty())
            SetTypeName(restriction->Type_());
    }
}

void TXSDSimpleType::Assign(TXSDCustomObject& source) {
    TXSDObject::Assign(source);
    auto& simple = static_cast<TXSDSimpleType&>(source);
    Has = simple.Has;
    if (simple.restriction_.has())
        Restruction().Assign(*simple.restriction_.made());
}

TXSDDataType TXSDSimpleType::GetInternalDataType() const {
    return restriction_.has() ? restriction_.made()->GetInternalDataType() : TXSDCustomObject::GetInternalDataType();
}

Variant TXSDSimpleType::GetTextValue(const Variant& value, bool& recoded) const {
    return displayValue(restriction_.made(), TXSDDataType::vtUnknown, value, recoded);
}

// ---- attributes

void TXSDAttribute::LoadObject(XmlNode node) {
    TXSDObject::LoadObject(node);
    if (node.hasAttr("use")) {
        const QString value = node.attr("use");
        if (CText(value, QString("optional")))
            use = TXSDUse::xsdOptional;
        else if (CText(value, QString("prohibited")))
            use = TXSDUse::xsdProhibited;
        else if (CText(value, QString("required")))
            use = TXSDUse::xsdRequired;
    }
    default_ = GetStringAttribute(node, "default", default_);
    fixed = GetStringAttribute(node, "fixed", fixed);
    if (const XmlNode simple = node.child(GetXS_PREF() + "simpleType"))
        SimpleType().LoadObject(simple);
}

void TXSDAttribute::InternalAssignTyped() {
    if (auto* referenced = dynamic_cast<TXSDAttribute*>(GetRefObj())) {
        referenced->AssignTyped();
        Assign(*referenced);
    }
    if (auto* simple = dynamic_cast<TXSDSimpleType*>(GetTypeObj())) {
        simple->AssignTyped();
        SimpleType().Assign(*simple);
        SimpleType().Has = true;
    }
    if (TXSDSimpleType* simple = simpleType_.made()) {
        simple->InternalAssignTyped();
        if (Type_().isEmpty()) {
            const TXSDRestriction* restriction = simple->madeRestriction();
            SetTypeName(!simple->Type_().isEmpty() ? simple->Type_() : restriction ? restriction->Type_() : QString());
        }
    }
}

void TXSDAttribute::Assign(TXSDCustomObject& source) {
    TXSDObject::Assign(source);
    auto& attribute = static_cast<TXSDAttribute&>(source);
    use = attribute.use;
    default_ = attribute.default_;
    fixed = attribute.fixed;
    if (TXSDSimpleType* from = attribute.simpleType_.made())
        SimpleType().Assign(*from);
}

void TXSDAttributeCollection::Assign(TXSDCustomObject& source) {
    TXSDObject::Assign(source);
    appendCopies(static_cast<TXSDAttributeCollection&>(source), this);
}

void TXSDAttributeCollection::appendCopies(const TXSDAttributeCollection& source, TXSDCustomObject* parent,
                                           bool atFront) {
    for (int index = 0; index < source.GetCount(); ++index) {
        auto copy = std::make_unique<TXSDAttribute>(ownerLibrary(), parent);
        copy->Assign(*source.GetAttribute(index));
        if (atFront)
            Insert(index, std::move(copy));
        else
            Add(std::move(copy));
    }
}

TXSDAttribute* TXSDAttributeCollection::AttributeByName(const QString& name) const {
    for (int index = 0; index < GetCount(); ++index)
        if (CText(GetItems(index)->Name, name))
            return GetAttribute(index);
    return nullptr;
}

QString TXSDNamedType::NameForSearch() const {
    return Name.contains(':') ? textAfter(Name, ":") : Name;
}

} // namespace kivo::xsd
