#include "framework/schema/application/klasses.h"

#include "framework/core/numbers.h"
#include "framework/core/text.h"
#include "framework/core/trace.h"
#include "framework/schema/objects/schema.h"
#include "framework/schema/objects/tables.h"

namespace kivo::schema {

const ClassDescriptor& TjzKlassElement::staticDescriptor() {
    using E = TjzKlassElement;
    static const ClassDescriptor descriptor(
        "TjzKlassElement", &TjzAppObject::staticDescriptor(), maker<E>(),
        {
            publishedBaseName(),
            publishedID(),
            accessor("IDK", &E::IDK, &E::SetIDK),
            typed(accessor("KlassID", &E::KlassID, &E::SetKlassID), "TjzKeyType"),
            Property{.name = "Klass",
                     .kind = PropertyKind::Object,
                     .object = [](TgxPropertyObject& of) -> TgxPropertyObject* { return static_cast<E&>(of).Klass(); }},
            typed(accessor("ParentID", &E::GetParentID, &E::SetParentID), "TjzKeyType"),
            accessor("ShortName", &E::ShortName, &E::SetShortName),
        });
    return descriptor;
}

TjzKlass* TjzKlassElement::Klass() const {
    if (!klass_)
        if (TjzSchema* schema = dictionaryOf(*this))
            klass_ = schema->Klasses().GetKlassById(klassId_);
    return klass_;
}

void TjzKlassElement::SetKlass(TjzKlass* klass) {
    klass_ = klass;
    if (klass)
        SetKlassID(klass->ID());
}

Variant TjzKlassElement::GetParentID() const {
    if (parentId_.isNothing() || V2S(parentId_) == "0")
        return -1;
    return parentId_;
}

void TjzKlassElement::SetParentID(const Variant& value) {
    AddModifyProperty("ParentID", GetParentID(), value);
    parentId_ = value;
}

TjzKlassElement* TjzKlassElement::ParentElement() const {
    const TjzKlass* klass = Klass();
    if (!klass)
        return nullptr;
    auto* parent = static_cast<TjzKlassElement*>(klass->KlassElements().GetItemByID(GetParentID()));
    return parent;
}

void TjzKlassElement::SetParentElement(TjzKlassElement* parent) {
    SetParentID(parent ? parent->ID() : Variant(-1));
}

bool TjzKlassElement::HasChild() const {
    const TjzKlass* klass = Klass();
    if (klass)
        for (int i = 0; i < klass->KlassElements().GetCount(); ++i)
            if (const TjzKlassElement* element = klass->KlassElements().GetItem(i);
                element && element->ParentElement() == this)
                return true;
    return false;
}

void TjzKlassElement::SetShortName(const QString& value) {
    QString text = value;
    if (text.size() > 100) {
        gxPrint("Длинна ShortName больше 100: " + value);
        text.truncate(100);
    }
    setLogged("ShortName", shortName_, text);
}

void TjzKlassElement::SetBaseName(const QString& value) {
    TjzAppObject::SetBaseName(value.left(1000));
}

bool TjzKlassElement::AllowAssignProperty(const QString& name, Variant& value) {
    return CText(name, {"BaseName", "IDK", "ShortName"}) && TjzAppObject::AllowAssignProperty(name, value);
}

// Elements.

const ClassDescriptor& TjzKlassElements::staticDescriptor() {
    static const ClassDescriptor descriptor("TjzKlassElements", &TjzAppObjects::staticDescriptor(),
                                            maker<TjzKlassElements>(), {},
                                            collectionOf(&TjzKlassElement::staticDescriptor));
    return descriptor;
}

TjzKlass* TjzKlassElements::Klass() const {
    return dynamic_cast<TjzKlass*>(Owner());
}

TjzKlassElement* TjzKlassElements::GetElementByIDK(qint64 idk) {
    TjzKlassElement* found = nullptr;
    for (int i = 0; i < GetCount(); ++i)
        if (TjzKlassElement* element = GetItem(i); element && element->IDK() == idk)
            found = element;
    return found;
}

qint64 TjzKlassElements::largestCode() {
    return largestCode_;
}

void TjzKlassElements::Add(TjzObject& object) {
    TjzAppObjects::Add(object);
    largestCode_ = std::max(largestCode_, static_cast<TjzKlassElement&>(object).IDK());
}

void TjzKlassElements::Clear() {
    TjzAppObjects::Clear();
    largestCode_ = 0;
}

Variant TjzKlassElements::GetNewID(TjzObjectMode) {
    TjzSchema* schema = dictionaryOf(*this);
    return schema ? schema->Klasses().GetNewRawID() : 0;
}

ObjectPtr TjzKlassElements::GetNewObject(TjzObjectMode mode) {
    ObjectPtr object = TjzAppObjects::GetNewObject(mode);
    auto& element = static_cast<TjzKlassElement&>(*object);
    if (TjzKlass* klass = Klass()) {
        element.SetKlass(klass);
        element.SetIDK(klass->GetUniqueID() + 1);
    }
    return object;
}

// Classifiers.

const ClassDescriptor& TjzKlass::staticDescriptor() {
    static const ClassDescriptor descriptor("TjzKlass", &TjzAppObject::staticDescriptor(), maker<TjzKlass>(),
                                            {
                                                publishedID(),
                                                publishedBaseName(),
                                                publishedHint(),
                                                Property{.name = "KlassElements",
                                                         .kind = PropertyKind::Collection,
                                                         .object = [](TgxPropertyObject& of) -> TgxPropertyObject* {
                                                             return &static_cast<TjzKlass&>(of).KlassElements();
                                                         }},
                                            });
    return descriptor;
}

void TjzKlass::Create(TjzCustomSchema* schema, TjzObjectMode mode) {
    TjzAppObject::Create(schema, mode);
    elements_ = TjzObjects::create<TjzKlassElements>(schema, TjzObjectsStorageType::stRoot, this);
    AddChildObjects(*elements_);
}

TjzKlasses* TjzKlass::GetKlasses() const {
    TjzSchema* schema = dictionaryOf(*this);
    return schema ? &schema->Klasses() : nullptr;
}

qint64 TjzKlass::GetUniqueID() const {
    return elements_->largestCode();
}

QString TjzKlass::RecodeValue(qint64 value) const {
    const TjzKlassElement* element = elements_->GetElementByIDK(value);
    return element ? element->GetBaseName() : QString::number(value);
}

void TjzKlass::Edit() {
    TjzAppObject::Edit();
    elements_->Edit();
}

void TjzKlass::Post() {
    TjzAppObject::Post();
    const bool changed = elements_->GetHasModify();
    elements_->Post();
    if (changed)
        if (TjzCustomSchema* schema = GetSchema())
            schema->ModifitedObjects().Add(*this);
}

void TjzKlass::Cancel() {
    TjzAppObject::Cancel();
    elements_->Cancel();
}

void TjzKlass::InternalDelete(bool realMode) {
    TjzAppObject::InternalDelete(realMode);
    if (realMode)
        elements_->StoredDelete();
}

void TjzKlass::relinkParents(TjzKlass& source, TjzOldNewObjects& oldNew) {
    for (int i = 0; i < elements_->GetCount(); ++i) {
        TjzKlassElement* element = elements_->GetItem(i);
        auto* original = element ? static_cast<TjzKlassElement*>(oldNew.OldObjectNewByObject(*element)) : nullptr;
        TjzKlassElement* parent = original ? original->ParentElement() : nullptr;
        TjzObject* counterpart = parent ? oldNew.NewObjectByOldObject(*parent) : nullptr;
        if (!counterpart || &original->Klass()->KlassElements() != &source.KlassElements())
            continue;
        const bool edit = element->ObjectStatus() == TjzObjectStatus::osNormal;
        if (edit)
            element->Edit();
        element->SetParentID(counterpart->ID());
        if (edit)
            element->Post();
    }
}

void TjzKlass::AssignObject(TjzObject& source, TjzOldNewObjects* oldNew, TjzAppendMode, const TjzObjectAssignCheck&) {
    TjzAppObject::AssignObject(source, oldNew, TjzAppendMode::oaIntersect, {});
    auto& other = static_cast<TjzKlass&>(source);
    TjzOldNewObjects local;
    TjzOldNewObjects& pairs = oldNew ? *oldNew : local;
    const bool edit = elements_->ObjectStatus() == TjzObjectStatus::osNormal;
    if (edit)
        elements_->Edit();
    for (int i = 0; i < other.elements_->GetCount(); ++i) {
        TjzKlassElement* from = other.elements_->GetItem(i);
        if (!from)
            continue;
        auto made = std::static_pointer_cast<TjzKlassElement>(elements_->GetNewObject(from->ObjectMode()));
        made->Edit();
        made->SetKlassID(ID());
        made->SetIDK(from->IDK());
        made->SetShortName(from->ShortName());
        made->SetParentID(from->GetParentID());
        made->SetBaseName(from->GetBaseName());
        elements_->Add(*made);
        pairs.Add(*from, *made);
        made->Post();
    }
    if (edit)
        elements_->Post();
    relinkParents(other, pairs);
}

void TjzKlass::MergeObject(TjzObject& source, TjzOldNewObjects* oldNew, TjzAppendMode mode) {
    TjzAppObject::MergeObject(source, oldNew, mode);
    auto& other = static_cast<TjzKlass&>(source);
    TjzOldNewObjects local;
    TjzOldNewObjects& pairs = oldNew ? *oldNew : local;
    const auto edit = [this] {
        if (ObjectStatus() != TjzObjectStatus::osEdit)
            Edit();
    };
    for (int i = 0; i < other.elements_->GetCount(); ++i) {
        TjzKlassElement* from = other.elements_->GetItem(i);
        if (!from)
            continue;
        if (TjzKlassElement* own = elements_->GetElementByIDK(from->IDK())) {
            edit();
            const bool editOwn = own->ObjectStatus() == TjzObjectStatus::osNormal;
            if (editOwn)
                own->Edit();
            own->AssignObject(*from, &pairs, mode, {});
            if (editOwn)
                own->Post();
            pairs.Add(*from, *own);
        } else {
            edit();
            auto made = std::static_pointer_cast<TjzKlassElement>(elements_->GetNewObject(from->ObjectMode()));
            made->AssignObject(*from, &pairs, mode, {});
            made->SetKlassID(ID());
            elements_->Add(*made);
            pairs.Add(*from, *made);
        }
    }
    relinkParents(other, pairs);
    if (ObjectStatus() == TjzObjectStatus::osEdit)
        Post();
}

// The collection.

const ClassDescriptor& TjzKlasses::staticDescriptor() {
    static const ClassDescriptor descriptor("TjzKlasses", &TjzAppObjects::staticDescriptor(), maker<TjzKlasses>(), {},
                                            collectionOf(&TjzKlass::staticDescriptor));
    return descriptor;
}

int TjzKlasses::GetNewRawID() {
    if (rawMaxId_ == 0)
        for (int i = 0; i < GetCount(); ++i)
            if (const TjzKlass* klass = GetKlass(i))
                for (int j = 0; j < klass->KlassElements().GetCount(); ++j)
                    if (const TjzKlassElement* element = klass->KlassElements().GetItem(j))
                        rawMaxId_ = std::max(rawMaxId_, V2I(element->ID()));
    return ++rawMaxId_;
}

void TjzKlasses::Clear() {
    TjzAppObjects::Clear();
    rawMaxId_ = 0;
}

void TjzKlasses::RegisterNames(const RegisterNamesCallback&, const RegisterNamesCallback& registerApp) {
    registerApp("KLASSNAMES,KLASSFIELDDEFS,KLASSFIELDS,KLASSELEMENTS", TjzTable::staticDescriptor());
}

bool TjzKlasses::InternalCheckAdd(TjzObject& object) {
    if (Trim(object.GetBaseName()).isEmpty())
        SchemaError("Имя классификатора не должно быть пустым", nullptr, &object, "BaseName");
    return true;
}

} // namespace kivo::schema
