#include "framework/xml/xsd_objects.h"

#include <cstring>

#include "framework/core/errors.h"
#include "framework/core/text.h"
#include "framework/xml/xsd_library.h"

namespace kivo::xsd {

TXSDDataType XSDGetInternalDataType(const QString& name) {
    struct Row {
        std::initializer_list<QString> names;
        TXSDDataType type;
    };
    static const Row rows[] = {
        {{"string", "normalizedString", "token", "Name", "QName", "NCName"}, TXSDDataType::vtString},
        {{"byte", "unsignedByte"}, TXSDDataType::vtByte},
        {{"integer", "positiveInteger", "negativeInteger", "nonNegativeInteger", "nonPositiveInteger", "int",
          "unsignedInt"},
         TXSDDataType::vtInteger},
        {{"base64Binary", "hexBinary"}, TXSDDataType::vtBinary},
        {{"decimal"}, TXSDDataType::vtDecimal},
        {{"float"}, TXSDDataType::vtFloat},
        {{"double"}, TXSDDataType::vtDouble},
        {{"boolean"}, TXSDDataType::vtBoolean},
        {{"date"}, TXSDDataType::vtDate},
        {{"time", "dateTime", "duration", "gMonth", "gYear", "gYearMonth", "gDay", "gMonthDay"},
         TXSDDataType::vtDateTime},
    };
    for (const Row& row : rows)
        if (CText(name, row.names))
            return row.type;
    return TXSDDataType::vtUnknown;
}

TgxXMLValueDataType gxXSDToXmlDataType(TXSDDataType type) {
    switch (type) {
    case TXSDDataType::vtString:
    case TXSDDataType::vtChar:
        return TgxXMLValueDataType::dtString;
    case TXSDDataType::vtBoolean:
        return TgxXMLValueDataType::dtLogical;
    case TXSDDataType::vtByte:
    case TXSDDataType::vtInteger:
        return TgxXMLValueDataType::dtInteger;
    case TXSDDataType::vtDecimal:
    case TXSDDataType::vtDouble:
    case TXSDDataType::vtFloat:
        return TgxXMLValueDataType::dtFloat;
    case TXSDDataType::vtDate:
    case TXSDDataType::vtDateTime:
        return TgxXMLValueDataType::dtDate;
    default:
        return TgxXMLValueDataType::dtUnknown;
    }
}

QString StrgPrep(const QString& text) {
    return kivo::StrgPrep(text, '_');
}

// ---- TXSDCustomObject

TXSDCustomObject::TXSDCustomObject(TXSDLibrary* library, TXSDCustomObject* parent)
    : library_(library), parent_(parent) {}

TXSDCustomObject::~TXSDCustomObject() = default;

QString TXSDCustomObject::GetStringAttribute(XmlNode node, const char* name, const QString& fallback) {
    return node.hasAttr(name) ? node.attr(name) : fallback;
}

Variant TXSDCustomObject::GetVariantAttribute(XmlNode node, const char* name, const Variant& fallback) {
    return node.hasAttr(name) ? Variant(node.attr(name)) : fallback;
}

int TXSDCustomObject::GetIntAttribute(XmlNode node, const char* name, int fallback) {
    if (!node.hasAttr(name))
        return fallback;
    const QString value = node.attr(name);
    if (CText(value, QString("Unbounded")))
        return -1;
    return V2I(Variant(value));
}

bool TXSDCustomObject::GetBoolAttribute(XmlNode node, const char* name, bool fallback) {
    return node.hasAttr(name) ? V2B(Variant(node.attr(name))) : fallback;
}

void TXSDCustomObject::LoadObject(XmlNode node) {
    Has = true;
    SetTypeName(GetStringAttribute(node, "type", typeName_));
    LoadNameSpace(node);
    if (!typeName_.isEmpty() && library_)
        library_->TypedObjs().Add(this);
}

void TXSDCustomObject::LoadNameSpace(XmlNode node) {
    if (!library_)
        return;
    for (const pugi::xml_attribute attribute : node.raw().attributes()) {
        const char* name = attribute.name();
        if (std::strncmp(name, "xmlns:", 6) != 0 || std::strcmp(name + 6, "xs") == 0)
            continue;
        const QString prefix = QString::fromUtf8(name + 6);
        if (library_->AliasList().GetNameSpaceByAlias(prefix).isEmpty())
            library_->AliasList().Add(prefix, QString::fromUtf8(attribute.value()));
    }
}

void TXSDCustomObject::SetTypeName(const QString& value) {
    setTypeName(value, true);
}

void TXSDCustomObject::setTypeName(const QString& value, bool findDataType) {
    typeName_ = value;
    const QString trimmed = Trim(value);
    if (!trimmed.isEmpty() && !trimmed.contains(':')) {
        if (library_)
            library_->TypedObjs().Add(this);
        if (!findDataType)
            return;
        // Where the schema namespace is the default one, a bare built-in name is that type.
        if (internalDataType_ == TXSDDataType::vtUnknown && library_ && library_->XSDPref.isEmpty())
            internalDataType_ = XSDGetInternalDataType(trimmed);
    } else if (findDataType && internalDataType_ == TXSDDataType::vtUnknown && !trimmed.isEmpty()) {
        QString name = trimmed;
        if (library_)
            name.remove(library_->GlobalNameSpace + ':');
        internalDataType_ = XSDGetInternalDataType(name);
    }
}

void TXSDCustomObject::SetRef(const QString& value) {
    ref_ = value;
    if (!value.isEmpty() && library_)
        library_->TypedObjs().Add(this);
}

void TXSDCustomObject::AssignTyped() {
    if (!library_ || !library_->Loaded() || TypeApplied)
        return;
    TypeApplied = true; // before the work: an object reached again while it is typed is not typed twice
    InternalAssignTyped();
}

void TXSDCustomObject::Assign(TXSDCustomObject& source) {
    if (qstricmp(source.ClassName(), ClassName()) != 0)
        throw EgxCommonException(Format("Нельзя присвоить %s объекту %s.", source.ClassName(), ClassName()));
    if (isAssigned_)
        return;
    sourceLibrary_ = source.sourceLibrary_ ? source.sourceLibrary_ : source.library_;
    isAssigned_ = true;
    source.AssignTyped();
    TypeApplied = source.TypeApplied;
    setTypeName(source.typeName_, false); // the copy takes the source's data type, found when it was named
    Has = source.Has;
    if (Name.isEmpty())
        Name = source.Name;
    internalDataType_ = source.internalDataType_;
}

QString TXSDCustomObject::GetXS_PREF() const {
    if (!library_ || library_->XSDPref.isEmpty())
        return {};
    return library_->XSDPref + ':';
}

TXSDCustomObject* TXSDCustomObject::GetTypeObj() {
    if (!typeName_.isEmpty() && !typeObject_ && library_)
        typeObject_ = library_->GetTypeByName(typeName_);
    return typeObject_;
}

TXSDCustomObject* TXSDCustomObject::GetRefObj() {
    if (!ref_.isEmpty() && !refObject_ && library_)
        refObject_ = library_->GetRefByName(ref_, *this);
    return refObject_;
}

QString TXSDCustomObject::GetXPath() {
    if (xpath_.isEmpty()) {
        QString path = GetXPathName();
        for (TXSDCustomObject* ancestor = parent_; ancestor; ancestor = ancestor->parent_) {
            const QString name = ancestor->GetXPathName();
            if (!name.isEmpty())
                path = path.isEmpty() ? name : name + '/' + path;
        }
        xpath_ = '/' + path;
    }
    return xpath_;
}

int TXSDCustomObject::GetLevel() const {
    int level = 0;
    for (TXSDCustomObject* ancestor = parent_; ancestor; ancestor = ancestor->parent_)
        ++level;
    return level;
}

QString TXSDCustomObject::GetNameSpaceAlias() const {
    return typeName_.contains(':') ? textBefore(typeName_, ":") : QString();
}

QString TXSDCustomObject::GetNameSpace() const {
    const QString alias = GetNameSpaceAlias();
    return alias.isEmpty() || !library_ ? QString() : library_->AliasList().GetNameSpaceByAlias(alias);
}

QString TXSDCustomObject::GetLibraryName() const {
    return library_ ? library_->XSDFileName() : QString();
}

QString TXSDCustomObject::GetSourceLibraryName() const {
    return sourceLibrary_ ? sourceLibrary_->XSDFileName() : QString();
}

TXSDLibrary* TXSDCustomObject::GetLibrary() const {
    return static_cast<const TXSDCustomObject*>(library_) == this ? nullptr : library_;
}

// ---- TXSDObject

void TXSDObject::LoadObject(XmlNode node) {
    TXSDCustomObject::LoadObject(node);
    id = GetStringAttribute(node, "id", id);
    Name = GetStringAttribute(node, "name", Name);
    SetRef(GetStringAttribute(node, "ref", Ref()));
    if (const XmlNode child = node.child(GetXS_PREF() + "annotation"))
        annotation().LoadObject(child);
    Has = true;
}

void TXSDObject::Assign(TXSDCustomObject& source) {
    TXSDCustomObject::Assign(source);
    auto& object = static_cast<TXSDObject&>(source);
    RefXPath = object.RefXPath;
    if (TXSDAnnotation* from = object.annotation_.made())
        annotation().Assign(*from);
}

QString TXSDObject::GetAnnotationText() const {
    return annotation_.has() ? annotation_.made()->Documentation() : QString();
}

Variant TXSDObject::GetTextValue(const Variant& value, bool& recoded) const {
    recoded = false;
    return value;
}

Variant TXSDObject::GetTextValue(const Variant& value) const {
    bool recoded = false;
    return GetTextValue(value, recoded);
}

// ---- TXSDObjectCollection

TXSDObjectCollection::TXSDObjectCollection(TXSDLibrary* library, TXSDCustomObject* parent, bool ownsItems)
    : TXSDObject(library, parent), ownsItems_(ownsItems) {}

TXSDObjectCollection::~TXSDObjectCollection() {
    TXSDObjectCollection::Clear();
}

void TXSDObjectCollection::Afterload() {
    for (int index = 0; index < TXSDObjectCollection::GetCount(); ++index)
        items_[index]->Afterload();
}

int TXSDObjectCollection::Add(TXSDCustomObject* item) {
    items_.push_back(item);
    return static_cast<int>(items_.size()) - 1;
}

void TXSDObjectCollection::Insert(int index, std::unique_ptr<TXSDCustomObject> item) {
    index = std::clamp(index, 0, static_cast<int>(items_.size()));
    items_.insert(items_.begin() + index, item.release());
}

int TXSDObjectCollection::IndexOf(const TXSDCustomObject* item) const {
    const auto found = std::find(items_.begin(), items_.end(), item);
    return found == items_.end() ? -1 : static_cast<int>(found - items_.begin());
}

void TXSDObjectCollection::Clear() {
    if (ownsItems_)
        for (TXSDCustomObject* item : items_)
            delete item;
    items_.clear();
}

TXSDCustomObject* TXSDObjectCollection::GetItemByName(const QString& name) const {
    for (int index = 0; index < GetCount(); ++index)
        if (GetItems(index)->Name == name)
            return GetItems(index);
    return nullptr;
}

int TXSDObjectCollection::GetIndexOfName(const QString& name) const {
    for (int index = 0; index < GetCount(); ++index)
        if (CText(GetItems(index)->Name, name))
            return index;
    return -1;
}

void TXSDObjectCollection::MakePositionLists(const TXSDCustomObject& element, QStringList& before,
                                             QStringList& after) const {
    const int position = GetIndexOfName(element.Name);
    if (position < 0)
        return;
    for (int index = position + 1; index < GetCount(); ++index)
        before << GetItems(index)->Name;
    for (int index = position - 1; index >= 0; --index)
        after << GetItems(index)->Name;
}

void TXSDObjectCollection::InternalAssignTyped() {
    TXSDObject::InternalAssignTyped();
    if (TXSDCustomObject* referenced = GetRefObj()) {
        referenced->AssignTyped();
        if (std::strcmp(referenced->ClassName(), ClassName()) == 0)
            Assign(*referenced);
    }
    for (std::size_t index = 0; index < items_.size(); ++index)
        items_[index]->AssignTyped();
}

// ---- TXSDElementCollection

int TXSDElementCollection::Add(TXSDElement* element) {
    return TXSDObjectCollection::Add(static_cast<TXSDCustomObject*>(element));
}

void TXSDElementCollection::Assign(TXSDCustomObject& source) {
    TXSDObject::Assign(source);
    auto* elements = dynamic_cast<TXSDElementCollection*>(&source);
    if (!elements)
        return;
    for (int index = 0; index < elements->GetCount(); ++index) {
        auto copy = std::make_unique<TXSDElement>(ownerLibrary(), this);
        copy->Assign(*elements->GetElement(index));
        TXSDObjectCollection::Add(std::move(copy));
    }
}

TXSDElement* TXSDElementCollection::GetElement(int index) const {
    return static_cast<TXSDElement*>(GetItems(index));
}

TXSDElement* TXSDElementCollection::GetElementByName(const QString& name) const {
    return static_cast<TXSDElement*>(GetItemByName(name));
}

// ---- TXSDValued

TXSDDataType TXSDValued::GetInternalDataType() const {
    if (const TXSDDataType own = TXSDCustomObject::GetInternalDataType(); own != TXSDDataType::vtUnknown)
        return own;
    return simpleType_.has() ? simpleType_.made()->GetInternalDataType() : TXSDDataType::vtUnknown;
}

Variant TXSDValued::GetTextValue(const Variant& value, bool& recoded) const {
    return displayValue(simpleType_.made() ? simpleType_.made()->madeRestriction() : nullptr, GetInternalDataType(),
                        value, recoded);
}

// ---- TXSDElement

void TXSDElement::SetFixed(const Variant& value) {
    fixed_ = value;
    isFixed_ = true;
}

void TXSDElement::LoadObject(XmlNode node) {
    TXSDObject::LoadObject(node);
    Name = GetStringAttribute(node, "name", Name);
    // The standard spells it in lower case; schemas written for this library used a capital.
    Abstract = GetBoolAttribute(node, "Abstract", GetBoolAttribute(node, "abstract", Abstract));
    default_ = GetStringAttribute(node, "default", default_);
    ElementType = GetStringAttribute(node, "ElementType", ElementType);
    maxOccurs = GetIntAttribute(node, "maxOccurs", maxOccurs);
    minOccurs = GetIntAttribute(node, "minOccurs", minOccurs);
    SetRef(GetStringAttribute(node, "ref", Ref()));
    substitutionGroup = GetStringAttribute(node, "substitutionGroup", substitutionGroup);
    nillable = GetBoolAttribute(node, "nillable", nillable);
    const QString prefix = GetXS_PREF();
    if (const XmlNode complex = node.child(prefix + "complexType"))
        complexType().LoadObject(complex);
    if (node.hasAttr("fixed"))
        SetFixed(Variant(node.attr("fixed")));
    if (const XmlNode simple = node.child(prefix + "simpleType"))
        SimpleType().LoadObject(simple);
    if (node.child(prefix + "key") || node.child(prefix + "keyref"))
        Keys().LoadObject(node);
}

void TXSDElement::InternalAssignTyped() {
    if (auto* referenced = dynamic_cast<TXSDElement*>(GetRefObj())) {
        // A reference brings the declaration, but the occurrences are those written where it is used.
        const int ownMax = maxOccurs, ownMin = minOccurs;
        referenced->AssignTyped();
        Assign(*referenced);
        maxOccurs = ownMax;
        minOccurs = ownMin;
    }
    if (TXSDSimpleType* simple = simpleType_.made())
        simple->AssignTyped();
    if (TXSDComplexType* complex = complexType_.made())
        complex->AssignTyped();
    TXSDCustomObject* type = GetTypeObj();
    if (auto* complex = dynamic_cast<TXSDComplexType*>(type)) {
        complex->AssignTyped();
        complexType().Assign(*complex);
    }
    if (TXSDComplexType* complex = complexType_.made(); complex && complex->Attributes().GetCount() > 0)
        Attributes().Assign(complex->Attributes());
    if (auto* simple = dynamic_cast<TXSDSimpleType*>(type)) {
        simple->AssignTyped();
        SimpleType().Assign(*simple);
        SimpleType().AssignTyped();
    }
}

void TXSDElement::Assign(TXSDCustomObject& source) {
    TXSDObject::Assign(source);
    auto& element = static_cast<TXSDElement&>(source);
    element.AssignTyped();
    maxOccurs = element.maxOccurs;
    minOccurs = element.minOccurs;
    substitutionGroup = element.substitutionGroup;
    Abstract = element.Abstract;
    default_ = element.default_;
    nillable = element.nillable;
    if (TXSDComplexType* from = element.complexType_.made())
        complexType().Assign(*from);
    if (TXSDSimpleType* from = element.simpleType_.made())
        SimpleType().Assign(*from);
    if (TXSDAttributeCollection* from = element.attributes_.made())
        Attributes().Assign(*from);
    fixed_ = element.fixed_;
}

void TXSDElement::Afterload() {
    if (TXSDElementCollection* children = childElements_.made())
        children->Clear();
    if (TXSDComplexType* complex = complexType_.made()) {
        complex->Collection().Afterload();
        AddSubElements(complex->Collection());
    }
}

void TXSDElement::AddSubElements(TXSDElementObjectCollection& collection) {
    for (int index = 0; index < collection.GetCount(); ++index) {
        TXSDCustomObject* item = collection.GetItems(index);
        if (auto* element = dynamic_cast<TXSDElement*>(item))
            ChildElements().Add(element);
        else if (auto* nested = dynamic_cast<TXSDElementObjectCollection*>(item))
            AddSubElements(*nested);
    }
}

bool TXSDElement::GetMayHaveValue() const {
    return simpleType_.has() || GetInternalDataType() != TXSDDataType::vtUnknown;
}

TXSDElementObjectCollection& TXSDElement::GetCollection() const {
    return complexType().Collection();
}

TXSDElement* TXSDElement::GetParentXSDElement() const {
    for (TXSDCustomObject* ancestor = parent(); ancestor; ancestor = ancestor->parent())
        if (auto* element = dynamic_cast<TXSDElement*>(ancestor))
            return element;
    return nullptr;
}

// ---- parts, made on first use

TXSDAnnotation& TXSDObject::annotation() const {
    return annotation_.of(this);
}

TXSDAttributeCollection& TXSDAttributed::Attributes() const {
    return attributes_.of(this);
}

TXSDSimpleType& TXSDValued::SimpleType() const {
    return simpleType_.of(this);
}

TXSDComplexType& TXSDElement::complexType() const {
    return complexType_.of(this);
}

TXSDElementKeyCollection& TXSDElement::Keys() const {
    return keys_.of(this);
}

TXSDAttributeCollection& TXSDElement::Attributes() const {
    return attributes_.of(this);
}

TXSDElementCollection& TXSDElement::ChildElements() const {
    return childElements_.of(this, false); // not owning its items
}

} // namespace kivo::xsd
