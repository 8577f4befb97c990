#include "framework/schema/objects/system_objects.h"

#include "framework/schema/objects/schema.h"

namespace kivo::schema {

Property publishedID() {
    return typed(accessor("ID", &TjzObject::ID, &TjzObject::SetID), "TjzKeyType");
}

Property publishedBaseName() {
    return accessor("BaseName", &TjzObject::GetBaseName, &TjzObject::SetBaseName);
}

Property publishedTitle() {
    return accessor("Title", &TjzObject::Title, &TjzObject::SetTitle);
}

Property publishedRemarka() {
    return accessor("Remarka", &TjzObject::Remarka, &TjzObject::SetRemarka);
}

Property publishedHint() {
    return accessor("Hint", &TjzObject::Hint, &TjzObject::SetHint);
}

TjzSchema* dictionaryOf(const TjzCustomObject& item) {
    return dynamic_cast<TjzSchema*>(item.GetSchema());
}

bool StrgCheck(const QString& text) {
    static const QString separators = QString::fromUtf8(" .,;:'\"|\\/!@#%^&*()<>[]$№-");
    for (const QChar c : text)
        if (separators.contains(c))
            return true;
    return false;
}

const ClassDescriptor& TjzSystemObject::staticDescriptor() {
    static const ClassDescriptor descriptor("TjzSystemObject", &TjzObject::staticDescriptor(), nullptr, {});
    return descriptor;
}

TjzSchema* TjzSystemObject::Schema() const {
    return dictionaryOf(*this);
}

void TjzSystemObject::Create(TjzCustomSchema* schema, TjzObjectMode mode) {
    TjzObject::Create(schema, mode);
    setObjectTypeWork(TjzObjectTypeWork::otwSystem);
}

const ClassDescriptor& TjzSystemObjects::staticDescriptor() {
    static const ClassDescriptor descriptor("TjzSystemObjects", &TjzObjects::staticDescriptor(), nullptr, {});
    return descriptor;
}

TjzSchema* TjzSystemObjects::Schema() const {
    return dictionaryOf(*this);
}

const ClassDescriptor& TjzSystemObjectWithGlyph::staticDescriptor() {
    static const ClassDescriptor descriptor(
        "TjzSystemObjectWithGlyph", &TjzSystemObject::staticDescriptor(), nullptr,
        {pictureProperty<TjzSystemObjectWithGlyph>("Glyph", &TjzSystemObjectWithGlyph::GetGlyph)});
    return descriptor;
}

void TjzSystemObjectWithGlyph::GlyphBlob::setContent(const QByteArray& bytes) {
    if (!owner_->glyphSleeping_) {
        const TjzCustomSchema* schema = owner_->GetSchema();
        const bool quiet = !schema || schema->State() == TjzSchemaState::ssAfterCreating ||
                           schema->State() == TjzSchemaState::ssLoading ||
                           owner_->ObjectStatus() == TjzObjectStatus::osLoadingState;
        if (!quiet && owner_->ObjectStatus() == TjzObjectStatus::osNormal)
            SchemaErrorFmt("Объект %s не в режиме редактирования", nullptr, owner_, "Glyph",
                           owner_->InternalClassName());
    }
    TjzBlobProperty::setContent(bytes);
}

void TjzSystemObjectWithGlyph::SetGlyph(const QByteArray& picture) {
    glyph_.setContent(picture);
}

void TjzSystemObjectWithGlyph::SaveState() {
    TjzSystemObject::SaveState();
    glyphState_ = glyph_.content();
}

void TjzSystemObjectWithGlyph::LoadState() {
    TjzSystemObject::LoadState();
    if (glyphState_) {
        glyphSleeping_ = true;
        glyph_.setContent(*glyphState_);
        glyphSleeping_ = false;
        glyphState_.reset();
    }
}

void TjzSystemObjectWithGlyph::AssignObject(TjzObject& source, TjzOldNewObjects* oldNew, TjzAppendMode mode,
                                            const TjzObjectAssignCheck& check) {
    const QByteArray own = glyph_.content();
    TjzSystemObject::AssignObject(source, oldNew, mode, check);
    if (!own.isEmpty() && glyph_.content() != own) {
        glyphSleeping_ = true;
        glyph_.setContent(own);
        glyphSleeping_ = false;
    } else if (own.isEmpty()) {
        if (auto* other = dynamic_cast<TjzSystemObjectWithGlyph*>(&source);
            other && !other->GetGlyph().content().isEmpty())
            glyph_.setContent(other->GetGlyph().content());
    }
}

void TjzSystemObjectWithGlyph::checkBaseName(const QString& name, const Variant& value) {
    TjzSystemObjectWithGlyph::ValidatePropertyValue(name, value);
    if (CText(name, "Basename") && StrgCheck(V2S(value)))
        SchemaError("Имя объекта должно содержать только буквы и цифры", nullptr, this, "BaseName");
}

} // namespace kivo::schema
