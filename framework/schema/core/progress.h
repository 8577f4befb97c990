#pragma once

#include "framework/schema/core/types.h"

#include "framework/core/ui.h"

#include <functional>
#include <memory>
#include <vector>

/// Staged progress of long schema work: stages, steps within a stage, one position on a scale of 100.
namespace kivo::schema {

class TjzProcessStatus;

/// One stage of a status.
class TjzProcessStatusElement {
public:
    TjzProcessStatusElement(TjzProcessStatus& status, int stageIndex) : status_(status), stageIndex_(stageIndex) {}

    int TickCount() const { return tickCount_; }
    int StageIndex() const { return stageIndex_; }
    int Position() const { return position_; }
    const QString& Caption() const { return caption_; }

    void SetTickCount(int value) { tickCount_ = value; }
    void SetStageIndex(int value) { stageIndex_ = value; }
    /// Reports the overall position of this step: the stage's start plus its steps, at most the scale.
    void SetPosition(int value);
    /// Reports "status caption: stage caption".
    void SetCaption(const QString& value);
    /// The share of the scale that one step of this stage takes; 0 without steps.
    double GetVirtualPatchElement() const;

private:
    TjzProcessStatus& status_;
    int tickCount_ = 0;
    int stageIndex_ = 0;
    int position_ = 0;
    QString caption_;
};

/// A notifier that turns stages and steps into positions and hands them to its callbacks.
class TjzProcessStatus {
public:
    using TjzOnSetMax = std::function<void(int)>;
    using TjzOnSetPosition = std::function<void(const QString&, int)>;
    using TjzOnSetCaption = std::function<void(const QString&)>;
    using TjzOnClose = std::function<void()>;
    using TjzOnChangeStatus = std::function<void(int)>;
    using TjzProcessPrint = std::function<void(const QString&, TjzProcessPrintType, int, const void*)>;

    TjzProcessStatus() = default;
    virtual ~TjzProcessStatus() = default;
    TjzProcessStatus(const TjzProcessStatus&) = delete;
    TjzProcessStatus& operator=(const TjzProcessStatus&) = delete;

    virtual void SetCaption(const QString& value);
    /// Passes an empty caption on, whatever is given.
    virtual void SetPosition(const QString& caption, int position);
    /// Only a maximum above 0 reaches the callback.
    virtual void SetMax(int maximum);
    virtual void ProcessPrint(const QString& text, TjzProcessPrintType type, int value, const void* object);

    /// Replaces the stages by `count` new ones, then reports the scale as the maximum.
    void SetStageCount(int count);
    /// The number of stages, 1 when there are none.
    int GetStageCount() const;
    /// Null beyond the last stage.
    TjzProcessStatusElement* GetStage(int index) const;
    TjzProcessStatusElement* GetActiveStage() const { return GetStage(activeStageIndex_); }
    void SetActiveStage(const TjzProcessStatusElement& element) { activeStageIndex_ = element.StageIndex(); }
    int ActiveStageIndex() const { return activeStageIndex_; }
    void SetActiveStageIndex(int value) { activeStageIndex_ = value; }
    bool GetBOF() const { return activeStageIndex_ <= 0; }
    bool GetEOF() const { return activeStageIndex_ >= GetStageCount() - 1; }

    void FirstStage();
    void NextStage();
    void LastStage();
    void Close();
    void ChangeStatus(int status);

    int VirtualMaximum() const { return virtualMaximum_; }
    void SetVirtualMaximum(int value);
    /// The scale divided by the stage count, rounded half to even.
    double StageWidth() const;
    int CalculatePosition() const { return calculatePosition_; }
    void SetCalculatePosition(int value) { calculatePosition_ = value; }
    const QString& Caption() const { return caption_; }

    void SetOnSetPosition(TjzOnSetPosition callback) { onSetPosition_ = std::move(callback); }
    void SetOnSetMax(TjzOnSetMax callback) { onSetMax_ = std::move(callback); }
    void SetOnSetCaption(TjzOnSetCaption callback) { onSetCaption_ = std::move(callback); }
    void SetOnClose(TjzOnClose callback) { onClose_ = std::move(callback); }
    /// Kept; nothing calls it.
    void SetOnSetStatusCaption(TjzOnSetCaption callback) { onSetStatusCaption_ = std::move(callback); }
    void SetOnChangeStatus(TjzOnChangeStatus callback) { onChangeStatus_ = std::move(callback); }
    bool HasOnChangeStatus() const { return bool(onChangeStatus_); }
    void SetProcessPrint(TjzProcessPrint callback) { processPrint_ = std::move(callback); }
    const TjzOnSetCaption& OnSetCaption() const { return onSetCaption_; }

private:
    std::vector<std::unique_ptr<TjzProcessStatusElement>> stages_;
    int activeStageIndex_ = 0;
    int virtualMaximum_ = 100;
    int calculatePosition_ = 0;
    QString caption_;
    TjzOnSetPosition onSetPosition_;
    TjzOnSetMax onSetMax_;
    TjzOnSetCaption onSetCaption_;
    TjzOnClose onClose_;
    TjzOnSetCaption onSetStatusCaption_;
    TjzOnChangeStatus onChangeStatus_;
    TjzProcessPrint processPrint_;
};

/// The notifier that shows the progress window of the Ui; the window stays open until the notifier goes.
class TjzProcessDefault : public TjzProcessStatus {
public:
    explicit TjzProcessDefault(Ui& ui) : progress_(ui) {}

    void SetCaption(const QString& value) override;
    void SetPosition(const QString& caption, int position) override;
    void SetMax(int maximum) override;
    void ProcessPrint(const QString& text, TjzProcessPrintType type, int value, const void* object) override;

private:
    TgxProgress progress_;
};

} // namespace kivo::schema
