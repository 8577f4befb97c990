#pragma once

#include "framework/schema/objects/system_objects.h"

/// Field modes, the display and editing settings that fields point to, and aspects.
namespace kivo::schema {

class TjzKlass;

class TjzFieldMode : public TjzSystemObject {
public:
    static const ClassDescriptor& staticDescriptor();
    const ClassDescriptor& descriptor() const override { return staticDescriptor(); }

    TjzRepresentation Represent() const { return represent_; }
    void SetRepresent(TjzRepresentation value) { setLoggedEnum("Represent", represent_, value); }
    TAlignment Alignment() const { return alignment_; }
    void SetAlignment(TAlignment value) { setLoggedEnum("Alignment", alignment_, value); }
    int DisplayWidth() const { return displayWidth_; }
    void SetDisplayWidth(int value) { setLogged("DisplayWidth", displayWidth_, value); }
    const QString& ModeHint() const { return hint_; }
    void SetModeHint(const QString& value) { setLogged("Hint", hint_, value); }
    const QString& ValidChars() const { return validChars_; }
    void SetValidChars(const QString& value) { setLogged("ValidChars", validChars_, value); }
    bool Visible() const { return visible_; }
    void SetVisible(bool value) { setLogged("Visible", visible_, value); }
    const QString& CustomConstraint() const { return customConstraint_; }
    void SetCustomConstraint(const QString& value) { setLogged("CustomConstraint", customConstraint_, value); }
    const QString& ConstraintMessage() const { return constraintMessage_; }
    void SetConstraintMessage(const QString& value) { setLogged("ConstraintMessage", constraintMessage_, value); }
    bool ReadOnly() const { return readOnly_; }
    void SetReadOnly(bool value) { setLogged("ReadOnly", readOnly_, value); }
    bool Required() const { return required_; }
    void SetRequired(bool value) { setLogged("Required", required_, value); }
    bool Currency() const { return currency_; }
    void SetCurrency(bool value) { setLogged("Currency", currency_, value); }
    double MinValue() const { return minValue_; }
    void SetMinValue(double value) { setLogged("MinValue", minValue_, value); }
    double MaxValue() const { return maxValue_; }
    void SetMaxValue(double value) { setLogged("MaxValue", maxValue_, value); }
    int Precision() const { return precision_; }
    void SetPrecision(int value) { setLogged("Precision", precision_, value); }
    const QString& DisplayFormat() const { return displayFormat_; }
    void SetDisplayFormat(const QString& value) { setLogged("DisplayFormat", displayFormat_, value); }
    const QString& EditFormat() const { return editFormat_; }
    void SetEditFormat(const QString& value) { setLogged("EditFormat", editFormat_, value); }
    const QString& EditMask() const { return editMask_; }
    void SetEditMask(const QString& value) { setLogged("EditMask", editMask_, value); }
    const Variant& ClassChapter() const { return classChapter_; }
    /// Null becomes -1, no classifier.
    void SetClassChapter(const Variant& value);
    int TextColor() const { return textColor_; }
    void SetTextColor(int value) { setLogged("TextColor", textColor_, value); }
    int BackColor() const { return backColor_; }
    void SetBackColor(int value) { setLogged("BackColor", backColor_, value); }
    /// The classifier that the class chapter names, looked up on every read.
    TjzKlass* Klass() const;
    void SetKlass(TjzKlass* klass);

    void AssignObject(TjzObject& source, TjzOldNewObjects* oldNew, TjzAppendMode mode,
                      const TjzObjectAssignCheck& check) override;
    bool AllowAssignProperty(const QString& name, Variant& value) override;
    void MergeObject(TjzObject& source, TjzOldNewObjects* oldNew, TjzAppendMode mode) override;

private:
    TjzRepresentation represent_ = TjzRepresentation::rpDefault;
    TAlignment alignment_ = TAlignment::taLeftJustify;
    int displayWidth_ = 0;
    QString hint_;
    QString validChars_;
    bool visible_ = true;
    QString customConstraint_;
    QString constraintMessage_;
    bool readOnly_ = false;
    bool required_ = false;
    bool currency_ = false;
    double minValue_ = 0;
    double maxValue_ = 0;
    int precision_ = 0;
    QString displayFormat_;
    QString editFormat_;
    QString editMask_;
    Variant classChapter_ = -1;
    int textColor_ = 0;
    int backColor_ = 0;
};

class TjzFieldModes : public TjzSystemObjects {
public:
    static const ClassDescriptor& staticDescriptor();
    const ClassDescriptor& descriptor() const override { return staticDescriptor(); }
    TjzFieldMode* GetItem(int index) override { return static_cast<TjzFieldMode*>(TjzObjects::GetItem(index)); }
    TjzFieldMode* GetItemByID(const Variant& id) { return static_cast<TjzFieldMode*>(TjzObjects::GetItemByID(id)); }
    TjzFieldMode* GetItemsByBaseName(const QString& name) {
        return static_cast<TjzFieldMode*>(GetItemByBaseName(name));
    }
    /// The mode "Идентификатор" that new key fields get.
    TjzFieldMode* GetIdentFieldMode() { return GetItemsByBaseName("Идентификатор"); }
    ObjectPtr GetNewObject(TjzObjectMode mode) override;
    TjzObject* GetMirrorObject(TjzObject& object) override { return GetItemByBaseName(object.GetBaseName()); }
    void RegisterNames(const RegisterNamesCallback& registerSystem, const RegisterNamesCallback& registerApp) override;
};

class TjzAspect : public TjzSystemObject {
public:
    static const ClassDescriptor& staticDescriptor();
    const ClassDescriptor& descriptor() const override { return staticDescriptor(); }
};

class TjzAspects : public TjzSystemObjects {
public:
    static const ClassDescriptor& staticDescriptor();
    const ClassDescriptor& descriptor() const override { return staticDescriptor(); }
    TjzObject* GetMirrorObject(TjzObject&) override { return nullptr; }
    void RegisterNames(const RegisterNamesCallback& registerSystem, const RegisterNamesCallback& registerApp) override;
};

} // namespace kivo::schema
