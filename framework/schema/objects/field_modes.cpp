#include "framework/schema/objects/field_modes.h"

#include "framework/core/text.h"
#include "framework/schema/application/klasses.h"
#include "framework/schema/objects/schema.h"
#include "framework/schema/objects/tables.h"

namespace kivo::schema {

const ClassDescriptor& TjzFieldMode::staticDescriptor() {
    using M = TjzFieldMode;
    static const ClassDescriptor descriptor(
        "TjzFieldMode", &TjzSystemObject::staticDescriptor(), maker<M>(),
        {
            publishedID(),
            publishedTitle(),
            publishedBaseName(),
            accessor("Represent", &M::Represent, &M::SetRepresent, representationNames),
            accessor("Alignment", &M::Alignment, &M::SetAlignment, alignmentNames),
            accessor("DisplayWidth", &M::DisplayWidth, &M::SetDisplayWidth),
            accessor("Hint", &M::ModeHint, &M::SetModeHint),
            accessor("ValidChars", &M::ValidChars, &M::SetValidChars),
            accessor("Visible", &M::Visible, &M::SetVisible),
            accessor("CustomConstraint", &M::CustomConstraint, &M::SetCustomConstraint),
            accessor("ConstraintMessage", &M::ConstraintMessage, &M::SetConstraintMessage),
            accessor("ReadOnly", &M::ReadOnly, &M::SetReadOnly),
            accessor("Required", &M::Required, &M::SetRequired),
            accessor("Currency", &M::Currency, &M::SetCurrency),
            accessor("MinValue", &M::MinValue, &M::SetMinValue),
            accessor("MaxValue", &M::MaxValue, &M::SetMaxValue),
            accessor("Precision", &M::Precision, &M::SetPrecision),
            accessor("DisplayFormat", &M::DisplayFormat, &M::SetDisplayFormat),
            accessor("EditFormat", &M::EditFormat, &M::SetEditFormat),
            accessor("EditMask", &M::EditMask, &M::SetEditMask),
            typed(accessor("ClassChapter", &M::ClassChapter, &M::SetClassChapter), "TjzKeyType"),
            typed(accessor("TextColor", &M::TextColor, &M::SetTextColor), "TColor"),
            typed(accessor("BackColor", &M::BackColor, &M::SetBackColor), "TColor"),
        });
    return descriptor;
}

void TjzFieldMode::SetClassChapter(const Variant& value) {
    const Variant key = value.isNull() ? Variant(-1) : value;
    if (key == classChapter_)
        return;
    AddModifyProperty("ClassChapter", classChapter_, key);
    classChapter_ = key;
}

TjzKlass* TjzFieldMode::Klass() const {
    const TjzSchema* schema = Schema();
    return schema ? schema->Klasses().GetKlassById(classChapter_) : nullptr;
}

void TjzFieldMode::SetKlass(TjzKlass* klass) {
    SetClassChapter(klass ? klass->ID() : Variant(-1));
}

bool TjzFieldMode::AllowAssignProperty(const QString& name, Variant& value) {
    return !CText(name, "ClassChapter") && TjzSystemObject::AllowAssignProperty(name, value);
}

void TjzFieldMode::AssignObject(TjzObject& source, TjzOldNewObjects* oldNew, TjzAppendMode mode,
                                const TjzObjectAssignCheck& check) {
    TjzSystemObject::AssignObject(source, oldNew, mode, check);
    auto& other = static_cast<TjzFieldMode&>(source);
    if (other.Represent() != TjzRepresentation::rpClassificator &&
        other.Represent() != TjzRepresentation::rpClassificatorComboBox)
        return;
    TjzKlass* klass = other.Klass();
    TjzObject* counterpart = klass && oldNew ? oldNew->NewObjectByOldObject(*klass) : nullptr;
    if (!counterpart)
        return;
    const bool edit = ObjectStatus() == TjzObjectStatus::osNormal;
    if (edit)
        Edit();
    SetClassChapter(counterpart->ID());
    if (ObjectStatus() == TjzObjectStatus::osEdit)
        Post();
}

void TjzFieldMode::MergeObject(TjzObject& source, TjzOldNewObjects* oldNew, TjzAppendMode mode) {
    TjzSystemObject::MergeObject(source, oldNew, mode);
    Edit();
    AssignObject(source, oldNew, mode, {});
    if (ObjectStatus() != TjzObjectStatus::osNormal)
        Post();
}

const ClassDescriptor& TjzFieldModes::staticDescriptor() {
    static const ClassDescriptor descriptor("TjzFieldModes", &TjzSystemObjects::staticDescriptor(),
                                            maker<TjzFieldModes>(), {}, collectionOf(&TjzFieldMode::staticDescriptor));
    return descriptor;
}

ObjectPtr TjzFieldModes::GetNewObject(TjzObjectMode mode) {
    ObjectPtr object = TjzSystemObjects::GetNewObject(mode);
    object->SetBaseName("NewFieldMode");
    object->SetTitle("Новый вид поля");
    return object;
}

void TjzFieldModes::RegisterNames(const RegisterNamesCallback& registerSystem, const RegisterNamesCallback&) {
    registerSystem("rfieldmode", TjzTable::staticDescriptor());
    registerSystem("Идентификатор, Оператор, Дата изменения", TjzFieldMode::staticDescriptor());
}

const ClassDescriptor& TjzAspect::staticDescriptor() {
    static const ClassDescriptor descriptor("TjzAspect", &TjzSystemObject::staticDescriptor(), maker<TjzAspect>(), {});
    return descriptor;
}

const ClassDescriptor& TjzAspects::staticDescriptor() {
    static const ClassDescriptor descriptor("TjzAspects", &TjzSystemObjects::staticDescriptor(), maker<TjzAspects>(),
                                            {}, collectionOf(&TjzAspect::staticDescriptor));
    return descriptor;
}

void TjzAspects::RegisterNames(const RegisterNamesCallback& registerSystem, const RegisterNamesCallback&) {
    registerSystem("raspects, rAspectTree", TjzTable::staticDescriptor());
}

} // namespace kivo::schema
