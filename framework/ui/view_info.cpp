#include "framework/ui/view_info.h"

#include "framework/core/errors.h"
#include "framework/core/text.h"
#include "framework/ui/window_manager.h"

#include <QVBoxLayout>

namespace kivo {

namespace {

const QStringList alignNames{"alNone", "alTop", "alBottom", "alLeft", "alRight", "alClient", "alCustom"};
const QStringList stateNames{"wsNormal", "wsMinimized", "wsMaximized"};

} // namespace

const ClassDescriptor& TgxShowOptionGroupOrder::staticDescriptor() {
    static const ClassDescriptor order(
        "TgxShowOptionGroupOrder", nullptr, factoryOf<TgxShowOptionGroupOrder>,
        {
            accessor("GroupIndex", &TgxShowOptionGroupOrder::GroupIndex, &TgxShowOptionGroupOrder::SetGroupIndex),
            accessor("Align", &TgxShowOptionGroupOrder::Align, &TgxShowOptionGroupOrder::SetAlign, alignNames),
        });
    return order;
}

const ClassDescriptor& TgxShowOption::staticDescriptor() {
    static const ClassDescriptor option(
        "TgxShowOption", nullptr, factoryOf<TgxShowOption>,
        {
            accessor("State", &TgxShowOption::GetState, &TgxShowOption::SetState, stateNames),
            accessor("Top", &TgxShowOption::GetTop, &TgxShowOption::SetTop),
            accessor("Left", &TgxShowOption::GetLeft, &TgxShowOption::SetLeft),
            accessor("Width", &TgxShowOption::GetWidth, &TgxShowOption::SetWidth),
            accessor("Height", &TgxShowOption::GetHeight, &TgxShowOption::SetHeight),
            accessor("Align", &TgxShowOption::GetAlign, &TgxShowOption::SetAlign, alignNames),
            accessor("Group", &TgxShowOption::GetGroup, &TgxShowOption::SetGroup),
            accessor("Visible", &TgxShowOption::GetVisible, &TgxShowOption::SetVisible),
            accessor("OpenNewWindow", &TgxShowOption::GetOpenNewWindow, &TgxShowOption::SetOpenNewWindow),
        });
    return option;
}

// View infos.

TgxViewInfo::TgxViewInfo() = default;

TgxViewInfo::~TgxViewInfo() {
    FChildViewInfoList.clear();
    delete FForm;
}

const ClassDescriptor& TgxViewInfo::staticDescriptor() {
    static const ClassDescriptor info("TgxViewInfo", &TgxInfo::staticDescriptor(), nullptr, {});
    return info;
}

const TgxViewInfoClassInfo* TgxViewInfo::ClassInfo(TgxViewInfoClass infoClass) {
    return infoClass ? infoClass->classInfo<TgxViewInfoClassInfo>() : nullptr;
}

namespace {

std::unique_ptr<TgxViewInfo> makeInfo(TgxViewInfoClass infoClass) {
    if (!infoClass || !infoClass->inherits(TgxViewInfo::staticDescriptor()))
        throw EgxCommonException(Format("Класс «%s» не описывает вид окна.", infoClass ? infoClass->name() : ""));
    std::unique_ptr<TgxPropertyObject> made = infoClass->create();
    return std::unique_ptr<TgxViewInfo>(static_cast<TgxViewInfo*>(made.release()));
}

} // namespace

std::unique_ptr<TgxViewInfo> TgxViewInfo::Create(TgxViewInfoClass infoClass, TgxWindowManager* owner) {
    std::unique_ptr<TgxViewInfo> info = makeInfo(infoClass);
    info->construct(owner, nullptr);
    return info;
}

std::unique_ptr<TgxViewInfo> TgxViewInfo::Create(TgxViewInfoClass infoClass, TgxViewInfo& parent) {
    std::unique_ptr<TgxViewInfo> info = makeInfo(infoClass);
    info->construct(nullptr, &parent);
    return info;
}

void TgxViewInfo::construct(TgxWindowManager* manager, TgxViewInfo* parent) {
    FManager = manager;
    FParentViewInfo = parent;
    RegisterChildInformations();
    CreateChildInfo();
}

void TgxViewInfo::CreateChildInfo() {
    for (TgxViewInfoClass childClass : FChildViewInfoClassList)
        FChildViewInfoList.push_back(Create(childClass, *this));
}

void TgxViewInfo::SetObject_(TgxPropertyObject* object) {
    FObject_ = object;
    ReadParams();
}

TgxForm* TgxViewInfo::GetForm() {
    if (!FForm) {
        const TgxViewInfoClassInfo* info = ClassInfo(&descriptor());
        FForm = info && info->formClass ? info->formClass(*this) : new TgxForm;
    }
    TgxForm* form = FormIfAny();
    form->SetViewInfo(this);
    return form;
}

TgxForm* TgxViewInfo::FormIfAny() const {
    return static_cast<TgxForm*>(FForm.data());
}

void TgxViewInfo::ReadParams() {
    for (const auto& child : FChildViewInfoList)
        child->ReadParams();
}

void TgxViewInfo::PostParams() {
    for (const auto& child : FChildViewInfoList)
        child->PostParams();
}

void TgxViewInfo::Refresh() {
    if (TgxForm* form = FormIfAny())
        form->Refresh();
    for (const auto& child : FChildViewInfoList)
        child->Refresh();
    if (FView && FView->Window())
        FView->Window()->UpdateCaptionWindow();
}

void TgxViewInfo::Activate() {
    if (FForm)
        FForm->setFocus();
}

QString TgxViewInfo::DefaultCaption() const {
    const TgxViewInfoClassInfo* info = ClassInfo(&descriptor());
    return info ? info->defaultCaption : QString();
}

const ClassDescriptor* TgxViewInfo::ObjectClass() const {
    const TgxViewInfoClassInfo* info = ClassInfo(&descriptor());
    return info ? info->objectClass : nullptr;
}

IgxShowOption TgxViewInfo::ShowOption() const {
    IgxShowOption option = FManager ? FManager->GetDefaultShowOption(&descriptor()) : nullptr;
    if (option)
        if (const TgxViewInfoClassInfo* info = ClassInfo(&descriptor()); info && info->initShowOption)
            info->initShowOption(*option);
    return option;
}

TgxViewInfo* TgxViewInfo::GetChildViewInfoByClass(TgxViewInfoClass infoClass) const {
    for (const auto& child : FChildViewInfoList)
        if (infoClass && child->descriptor().inherits(*infoClass))
            return child.get();
    return nullptr;
}

TgxViewInfo* TgxViewInfo::GetChildViewInfoByObject(const TgxPropertyObject* object) const {
    return object ? GetChildViewInfoByObjectClass(&object->descriptor()) : nullptr;
}

TgxViewInfo* TgxViewInfo::GetChildViewInfoByObjectClass(const ClassDescriptor* objectClass) const {
    for (const auto& child : FChildViewInfoList)
        if (child->ObjectClass() && objectClass && child->ObjectClass()->isExactly(*objectClass))
            return child.get();
    return nullptr;
}

// An info of a form made elsewhere.

const ClassDescriptor& TgxViewInfoExternalForm::staticDescriptor() {
    static const ClassDescriptor info = viewInfoClass<TgxViewInfoExternalForm>(
        "TgxViewInfoExternalForm", TgxViewInfo::staticDescriptor(), {.formClass = [](TgxViewInfo&) {
            auto* form = new TgxForm;
            auto* layout = new QVBoxLayout(form);
            layout->setContentsMargins(0, 0, 0, 0);
            return form;
        }});
    return info;
}

std::unique_ptr<TgxViewInfoExternalForm> TgxViewInfoExternalForm::Create(QWidget* form) {
    std::unique_ptr<TgxViewInfo> made = TgxViewInfo::Create(&staticDescriptor(), nullptr);
    std::unique_ptr<TgxViewInfoExternalForm> info(static_cast<TgxViewInfoExternalForm*>(made.release()));
    info->GetForm();
    info->SetInternalForm(form);
    return info;
}

TgxViewInfoExternalForm::~TgxViewInfoExternalForm() {
    // The form is someone else's: it leaves ours before ours goes.
    if (FInternalForm && FormIfAny() && FInternalForm->parentWidget() == FormIfAny()) {
        FInternalForm->hide();
        FInternalForm->setParent(nullptr);
    }
}

void TgxViewInfoExternalForm::SetInternalForm(QWidget* form) {
    FInternalForm = form;
    if (!form)
        return;
    TgxForm* own = GetForm();
    form->setParent(own);
    form->setWindowFlags(Qt::Widget);
    own->layout()->addWidget(form);
    form->setVisible(true);
}

QString TgxViewInfoExternalForm::Caption() const {
    return FInternalForm ? FInternalForm->windowTitle() : QString();
}

// Forms.

TgxForm::TgxForm(QWidget* parent) : QWidget(parent) {}

// The registry of view-info classes.

TgxViewInfoClass TgxViewInfoManager::GetViewInfoClass(const ClassDescriptor* objectClass,
                                                      TgxViewInfoFindMode findMode) const {
    if (!objectClass)
        return nullptr;
    for (TgxViewInfoClass one : classes())
        if (const TgxViewInfoClassInfo* info = TgxViewInfo::ClassInfo(one);
            info && info->objectClass && CText(info->objectClass->name(), objectClass->name()))
            return one;
    if (findMode == TgxViewInfoFindMode::fmInherit)
        for (TgxViewInfoClass one : classes())
            if (const TgxViewInfoClassInfo* info = TgxViewInfo::ClassInfo(one);
                info && info->objectClass && objectClass->inherits(*info->objectClass))
                return one;
    return nullptr;
}

void TgxViewInfoManager::GetViewInfoClasses(const ClassDescriptor* objectClass, TgxArrayOfViewInfoClass& result,
                                            TgxViewInfoFindMode findMode) const {
    result.clear();
    if (!objectClass)
        return;
    const auto add = [&](TgxViewInfoClass one) {
        if (std::ranges::none_of(result, [&](TgxViewInfoClass had) { return CText(had->name(), one->name()); }))
            result.push_back(one);
    };
    for (TgxViewInfoClass one : classes())
        if (const TgxViewInfoClassInfo* info = TgxViewInfo::ClassInfo(one);
            info && info->objectClass && CText(info->objectClass->name(), objectClass->name()))
            add(one);
    if (findMode == TgxViewInfoFindMode::fmInherit)
        for (TgxViewInfoClass one : classes())
            if (const TgxViewInfoClassInfo* info = TgxViewInfo::ClassInfo(one);
                info && info->objectClass && objectClass->inherits(*info->objectClass)) {
                add(one);
                break;
            }
}

} // namespace kivo
