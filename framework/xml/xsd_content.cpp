#include "framework/xml/xsd_content.h"

#include <cstring>

#include "framework/core/errors.h"
#include "framework/core/text.h"
#include "framework/xml/xsd_library.h"

namespace kivo::xsd {
namespace {

std::optional<TXSDCollectionType> compositorKind(const QString& localName) {
    if (CText(localName, QString("sequence")))
        return TXSDCollectionType::sequence;
    if (CText(localName, QString("choice")))
        return TXSDCollectionType::choice;
    if (CText(localName, QString("all")))
        return TXSDCollectionType::all;
    if (CText(localName, QString("group")))
        return TXSDCollectionType::group;
    return std::nullopt;
}

/// Whether the node has a child of one of these local names, in any letter case.
bool hasChild(XmlNode node, std::initializer_list<const char*> names) {
    for (XmlNode child = node.firstChild(); child; child = child.nextSibling()) {
        const QString name = child.localName();
        for (const char* wanted : names)
            if (CText(name, QString(wanted)))
                return true;
    }
    return false;
}

bool isElementOrCompositor(const TXSDCustomObject* item) {
    return dynamic_cast<const TXSDElement*>(item) || dynamic_cast<const TXSDElementObjectCollection*>(item);
}

/// A new object of the item's class, owned by nobody yet, copied from the item.
std::unique_ptr<TXSDCustomObject> copyOf(TXSDCustomObject& item, TXSDLibrary* library, TXSDCustomObject* parent) {
    std::unique_ptr<TXSDCustomObject> copy = item.Create(library, parent);
    copy->Assign(item);
    return copy;
}

} // namespace

// ---- compositors

void TXSDElementObjectCollection::LoadObject(XmlNode node) {
    TXSDObjectCollection::LoadObject(node);
    if (const auto kind = compositorKind(node.localName())) {
        CollectionType = *kind;
        minOccurs = GetIntAttribute(node, "minOccurs", minOccurs);
    }
    for (XmlNode child = node.firstChild(); child; child = child.nextSibling()) {
        const QString name = child.localName();
        if (CText(name, QString("element")))
            addLoaded<TXSDElement>(child);
        else if (CText(name, QString("attribute")))
            addLoaded<TXSDAttribute>(child);
        else if (compositorKind(name))
            addLoaded<TXSDElementObjectCollection>(child);
    }
}

void TXSDElementObjectCollection::Assign(TXSDCustomObject& source) {
    TXSDObject::Assign(source);
    auto& compositor = static_cast<TXSDElementObjectCollection&>(source);
    if (!compositor.Ref().isEmpty())
        SetRef(compositor.Ref());
    CollectionType = compositor.CollectionType;
    minOccurs = compositor.minOccurs;
    for (int index = 0; index < compositor.GetCount(); ++index)
        Insert(index, copyOf(*compositor.GetItems(index), ownerLibrary(), this));
}

void TXSDElementObjectCollection::insertCopies(const TXSDElementObjectCollection& source, TXSDCustomObject* parent,
                                               int at) {
    for (int index = 0; index < source.GetCount(); ++index)
        if (isElementOrCompositor(source.GetItems(index)))
            Insert(at++, copyOf(*source.GetItems(index), ownerLibrary(), parent));
}

// ---- complex content

void TXSDComplexDerivation::LoadObject(XmlNode node) {
    TXSDObject::LoadObject(node);
    if (node.hasAttr("base")) {
        SetBase(node.attr("base"));
        if (ownerLibrary())
            ownerLibrary()->TypedObjs().Add(this);
    }
    Attributes().LoadObject(node);
    Collection().LoadObject(node);
}

TXSDCustomObject* TXSDComplexDerivation::GetTypeObj() {
    if (TXSDCustomObject* type = TXSDObject::GetTypeObj())
        return type;
    if (!base_.current.isEmpty() && ownerLibrary() && !baseType_)
        baseType_ = ownerLibrary()->GetTypeByName(base_.current);
    return baseType_;
}

void TXSDComplexContentExtension::InternalAssignTyped() {
    TXSDCustomObject* found = GetTypeObj();
    if (!found)
        return; // a base that does not resolve merges nothing
    auto* base = dynamic_cast<TXSDComplexType*>(found);
    if (!base)
        throw EgxCommonException(
            Format("Схема %s: базовый тип %s расширения не является составным.", GetLibraryName(), base_.current));
    base->AssignTyped();
    if (base->SimpleContent().Has)
        base_.current = base->SimpleContent().Extension().Base;
    if (base->ComplexContent().Has)
        base_.current = base->ComplexContent().Extension().Base();
    Attributes().appendCopies(base->Attributes(), this);
    Collection().insertCopies(base->Collection(), this);

    auto* content = dynamic_cast<TXSDComplexContent*>(parent());
    auto* derived = content ? dynamic_cast<TXSDComplexType*>(content->parent()) : nullptr;
    if (!derived)
        return;
    derived->Attributes().appendCopies(base->Attributes(), this, true);
    derived->Collection().insertCopies(base->Collection(), this);
}

void TXSDComplexContent::InternalAssignTyped() {
    Restriction().AssignTyped();
    Extension().AssignTyped();
}

// ---- simple content

void TXSDSimpleContentExtension::LoadObject(XmlNode node) {
    TXSDObject::LoadObject(node);
    Base = GetStringAttribute(node, "base", Base);
    Attributes().LoadObject(node);
}

void TXSDSimpleContent::derivationLoaded() {
    if (ownerLibrary())
        ownerLibrary()->TypedObjs().Add(this);
}

void TXSDSimpleContent::InternalAssignTyped() {
    if (!Restriction().Has)
        return;
    auto* complex = dynamic_cast<TXSDComplexType*>(parent());
    auto* element = complex ? dynamic_cast<TXSDElement*>(complex->parent()) : nullptr;
    if (!element)
        return;
    Restriction().AssignTyped();
    element->SimpleType().Has = true;
    element->SimpleType().Restruction().Assign(Restriction());
}

// ---- attribute groups

void TXSDAttributeGroup::LoadObject(XmlNode node) {
    TXSDObject::LoadObject(node);
    Attributes().LoadObject(node);
    AttributeGroups().LoadObject(node);
}

void TXSDAttributeGroup::InternalAssignTyped() {
    if (auto* referenced = dynamic_cast<TXSDAttributeGroup*>(GetRefObj())) {
        referenced->AssignTyped();
        Assign(*referenced);
    }
    for (int index = 0; index < AttributeGroups().GetCount(); ++index) {
        TXSDAttributeGroup& nested = *AttributeGroups().GetAttributeGroup(index);
        nested.AssignTyped();
        Attributes().appendCopies(nested.Attributes(), &Attributes());
    }
}

void TXSDAttributeGroup::Assign(TXSDCustomObject& source) {
    TXSDObject::Assign(source);
    auto& group = static_cast<TXSDAttributeGroup&>(source);
    if (TXSDAttributeGroupCollection* from = group.attributeGroups_.made())
        AttributeGroups().TXSDObject::Assign(*from);
    if (TXSDAttributeCollection* from = group.attributes_.made())
        Attributes().appendCopies(*from, &Attributes());
}

// ---- complex types

void TXSDComplexType::LoadObject(XmlNode node) {
    TXSDObject::LoadObject(node);
    mixed = GetBoolAttribute(node, "mixed", mixed);
    defaultAttributesApply = GetBoolAttribute(node, "defaultAttributesApply", defaultAttributesApply);
    if (hasChild(node, {"attributeGroup"}))
        AttributeGroups().LoadObject(node);
    if (hasChild(node, {"annotation"}))
        Anotations().LoadObject(node);
    if (hasChild(node, {"sequence", "choice", "all", "group", "element", "attribute"}))
        Collection().LoadObject(node);
    if (hasChild(node, {"attribute"}))
        Attributes().LoadObject(node);
    const QString prefix = GetXS_PREF();
    if (const XmlNode simple = node.child(prefix + "simpleContent")) {
        SimpleContent().LoadObject(simple);
        Attributes().appendCopies(SimpleContent().Extension().Attributes(), &Attributes());
    }
    if (const XmlNode complex = node.child(prefix + "complexContent")) {
        ComplexContent().LoadObject(complex);
        Attributes().appendCopies(ComplexContent().Extension().Attributes(), &Attributes());
        for (TXSDElementObjectCollection* source :
             {&ComplexContent().Extension().Collection(), &ComplexContent().Restriction().Collection()})
            for (int index = 0; index < source->GetCount(); ++index)
                Collection().Insert(index, copyOf(*source->GetItems(index), ownerLibrary(), &Collection()));
    }
    Has = true;
}

void TXSDComplexType::Assign(TXSDCustomObject& source) {
    TXSDObject::Assign(source);
    auto& complex = static_cast<TXSDComplexType&>(source);
    if (TXSDElementObjectCollection* content = complex.collection_.made()) {
        Collection().CollectionType = content->CollectionType;
        for (int index = 0; index < content->GetCount(); ++index) {
            TXSDCustomObject* item = content->GetItems(index);
            Has = true;
            if (isElementOrCompositor(item)) {
                Collection().Add(copyOf(*item, ownerLibrary(), this));
                Collection().Has = true;
            }
        }
    }
    if (TXSDAttributeCollection* from = complex.attributes_.made(); from && from->GetCount() > 0)
        Attributes().appendCopies(*from, &Attributes());
    if (TXSDComplexContent* from = complex.complexContent_.made())
        ComplexContent().TXSDObject::Assign(*from);
    if (TXSDSimpleContent* from = complex.simpleContent_.made())
        SimpleContent().TXSDObject::Assign(*from);
}

void TXSDComplexType::InternalAssignTyped() {
    TXSDAttributeGroupCollection* groups = attributeGroups_.made();
    for (TXSDCustomObject* part : std::initializer_list<TXSDCustomObject*>{groups, complexContent_.made(),
                                                                           simpleContent_.made(), collection_.made()})
        if (part)
            part->AssignTyped();
    for (int index = 0; groups && index < groups->GetCount(); ++index)
        Attributes().appendCopies(groups->GetAttributeGroup(index)->Attributes(), &Attributes());
}

// ---- keys

void TXSDElementKeyLook::LoadObject(XmlNode node) {
    TXSDObject::LoadObject(node);
    if (node.hasAttr("xpath"))
        SetXPath(node.attr("xpath"));
}

TXSDElement* TXSDElementKeyLook::Element() const {
    auto* key = dynamic_cast<TXSDElementKey*>(parent());
    return key ? key->Element : nullptr;
}

TXSDElementKey::TXSDElementKey(TXSDLibrary* library, TXSDCustomObject* parent)
    : TXSDObject(library, parent), field_(std::make_unique<TXSDElementKeyLook>(library, this)),
      selector_(std::make_unique<TXSDElementKeyLook>(library, this)) {}

void TXSDElementKey::LoadObject(XmlNode node) {
    TXSDObject::LoadObject(node);
    TypeKey = CText(node.localName(), QString("key")) ? TXSDKeyType::ktKey : TXSDKeyType::ktKeyRef;
    refer = GetStringAttribute(node, "refer", refer);
    const QString prefix = GetXS_PREF();
    if (const XmlNode selector = node.child(prefix + "selector"))
        selector_->LoadObject(selector);
    if (const XmlNode field = node.child(prefix + "field"))
        field_->LoadObject(field);
}

void TXSDElementKeyCollection::LoadObject(XmlNode node) {
    TXSDObjectCollection::LoadObject(node);
    for (XmlNode child = node.firstChild(); child; child = child.nextSibling())
        if (CText(child.localName(), {QString("key"), QString("keyref")})) {
            auto key = std::make_unique<TXSDElementKey>(ownerLibrary(), this);
            key->Element = dynamic_cast<TXSDElement*>(parent());
            TXSDElementKey* loaded = key.get();
            Add(std::move(key));
            loaded->LoadObject(child);
        }
}

// ---- lists

int TXSDTypedCollection::Add(TXSDCustomObject* item) {
    if (!known_.insert(item).second)
        return -1;
    return TXSDObjectCollection::Add(item);
}

void TXSDTypedCollection::Clear() {
    TXSDObjectCollection::Clear();
    known_.clear();
}

bool TXSDLibraries::contains(const TXSDLibrary* library) const {
    return std::find(items_.begin(), items_.end(), library) != items_.end();
}

TXSDLibrary* TXSDLibraries::GetLibByName(const QString& name) const {
    for (TXSDLibrary* library : items_)
        if (CText(library->XSDFileName(), name))
            return library;
    return nullptr;
}

QString TXSDLibraryNameSpaceAliasList::GetNameSpaceByAlias(const QString& alias) const {
    for (const TXSDLibraryNameSpaceAlias& item : items_)
        if (CText(item.Name, alias))
            return item.Value;
    return {};
}

// ---- parts, made on first use

TXSDAttributeGroupCollection& TXSDAttributeGroup::AttributeGroups() const {
    return attributeGroups_.of(this);
}

} // namespace kivo::xsd
