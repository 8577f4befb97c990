#include "framework/schema/core/progress.h"

#include "framework/core/numbers.h"
#include "framework/core/text.h"

namespace kivo::schema {

void TjzProcessStatusElement::SetPosition(int value) {
    position_ = value;
    const double exact = status_.StageWidth() * stageIndex_ + GetVirtualPatchElement() * value;
    const int position = static_cast<int>(std::min<qint64>(Round(exact), status_.VirtualMaximum()));
    status_.SetCalculatePosition(position);
    status_.SetPosition(caption_, position);
}

void TjzProcessStatusElement::SetCaption(const QString& value) {
    caption_ = value;
    if (status_.OnSetCaption())
        status_.OnSetCaption()(Format("%s: %s", status_.Caption(), value));
}

double TjzProcessStatusElement::GetVirtualPatchElement() const {
    return tickCount_ == 0 ? 0.0 : status_.StageWidth() / tickCount_;
}

void TjzProcessStatus::SetCaption(const QString& value) {
    caption_ = value;
    if (onSetCaption_)
        onSetCaption_(value);
}

void TjzProcessStatus::SetPosition(const QString&, int position) {
    if (onSetPosition_)
        onSetPosition_({}, position);
}

void TjzProcessStatus::SetMax(int maximum) {
    if (onSetMax_ && maximum > 0)
        onSetMax_(maximum);
}

void TjzProcessStatus::ProcessPrint(const QString& text, TjzProcessPrintType type, int value, const void* object) {
    if (processPrint_)
        processPrint_(text, type, value, object);
}

void TjzProcessStatus::SetStageCount(int count) {
    stages_.clear();
    for (int i = 0; i < count; ++i)
        stages_.push_back(std::make_unique<TjzProcessStatusElement>(*this, i));
    SetMax(virtualMaximum_);
}

int TjzProcessStatus::GetStageCount() const {
    return stages_.empty() ? 1 : static_cast<int>(stages_.size());
}

TjzProcessStatusElement* TjzProcessStatus::GetStage(int index) const {
    return index >= 0 && index < static_cast<int>(stages_.size()) ? stages_[index].get() : nullptr;
}

double TjzProcessStatus::StageWidth() const {
    return static_cast<double>(Round(static_cast<double>(virtualMaximum_) / GetStageCount()));
}

void TjzProcessStatus::FirstStage() {
    activeStageIndex_ = 0;
    SetPosition({}, 0);
}

void TjzProcessStatus::NextStage() {
    if (!GetEOF())
        ++activeStageIndex_;
    calculatePosition_ = static_cast<int>(Round(StageWidth() * activeStageIndex_));
    SetPosition({}, calculatePosition_);
}

void TjzProcessStatus::LastStage() {
    SetPosition({}, virtualMaximum_);
}

void TjzProcessStatus::Close() {
    activeStageIndex_ = 0;
    SetPosition({}, 0);
    if (onClose_)
        onClose_();
    SetCaption({});
}

void TjzProcessStatus::ChangeStatus(int status) {
    if (onChangeStatus_)
        onChangeStatus_(status);
}

void TjzProcessStatus::SetVirtualMaximum(int value) {
    virtualMaximum_ = value;
    if (onSetMax_)
        onSetMax_(value);
}

void TjzProcessDefault::SetCaption(const QString& value) {
    TjzProcessStatus::SetCaption(value);
    progress_.SetText({}, {}, value);
}

void TjzProcessDefault::SetPosition(const QString& caption, int position) {
    TjzProcessStatus::SetPosition(caption, position);
    if (!progress_.GetVisible())
        progress_.Open(caption);
    progress_.SetPos(position);
    progress_.SetText({}, {}, {}, caption);
}

void TjzProcessDefault::SetMax(int maximum) {
    TjzProcessStatus::SetMax(maximum);
    if (!progress_.GetVisible())
        progress_.Open({}, {}, {}, {}, 0);
    progress_.SetMax(maximum);
}

void TjzProcessDefault::ProcessPrint(const QString& text, TjzProcessPrintType type, int value, const void* object) {
    TjzProcessStatus::ProcessPrint(text, type, value, object);
    progress_.SetText({}, text);
}

} // namespace kivo::schema
