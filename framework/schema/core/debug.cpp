#include "framework/schema/core/debug.h"

#include "framework/core/errors.h"

namespace kivo::schema {

TjzDebug::~TjzDebug() {
    CloseProgressDefault();
}

void TjzDebug::RegisterProcessNotificator(TjzProcessStatus& process) {
    notificators_.push_back(&process);
}

void TjzDebug::UnregisterProcessNotificator(const TjzProcessStatus& process) {
    std::erase(notificators_, &process);
}

TjzProcessStatus& TjzDebug::GetProcessNotificator(int index) const {
    if (index < 0 || index >= ProcessNotificatorCount())
        throw EgxCommonException(Format("Индекс %d выходит за границы списка.", index));
    return *notificators_[index];
}

void TjzDebug::Print(const QString& text, TjzDebugElementType type, const TjzCustomObject* object) {
    if (onPrint_)
        onPrint_(text, type, object);
    for (TjzProcessStatus* one : std::vector(notificators_))
        one->ProcessPrint(text, TjzProcessPrintType::ptNone, 0, nullptr);
}

void TjzDebug::PrintCaption(const QString& caption) {
    for (TjzProcessStatus* one : notificators_)
        one->SetCaption(caption);
}

void TjzDebug::FirstStage() {
    for (TjzProcessStatus* one : notificators_)
        one->FirstStage();
}

void TjzDebug::NextStage() {
    for (TjzProcessStatus* one : notificators_)
        one->NextStage();
}

void TjzDebug::LastStage() {
    for (TjzProcessStatus* one : notificators_)
        one->LastStage();
}

void TjzDebug::SetStageCount(int value) {
    for (TjzProcessStatus* one : notificators_)
        one->SetStageCount(value);
}

void TjzDebug::SetActiveStageMax(int value) {
    for (TjzProcessStatus* one : notificators_)
        if (TjzProcessStatusElement* stage = one->GetActiveStage())
            stage->SetTickCount(value);
}

void TjzDebug::SetActiveStagePosition(int value) {
    for (TjzProcessStatus* one : notificators_)
        if (TjzProcessStatusElement* stage = one->GetActiveStage())
            stage->SetPosition(value);
}

void TjzDebug::Close() {
    FirstStage();
    SetStageCount(0);
    for (TjzProcessStatus* one : notificators_)
        one->Close();
    CloseProgressDefault();
}

void TjzDebug::ChangeSchemaState(TjzSchemaState state) {
    for (TjzProcessStatus* one : notificators_)
        one->ChangeStatus(static_cast<int>(state));
}

void TjzDebug::OpenProgressDefault(Ui& ui) {
    CloseProgressDefault();
    progressDefault_ = std::make_unique<TjzProcessDefault>(ui);
    RegisterProcessNotificator(*progressDefault_);
}

void TjzDebug::CloseProgressDefault() {
    if (!progressDefault_)
        return;
    UnregisterProcessNotificator(*progressDefault_);
    progressDefault_.reset();
}

} // namespace kivo::schema
