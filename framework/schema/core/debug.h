#pragma once

#include "framework/schema/core/progress.h"

#include "framework/core/text.h"

namespace kivo::schema {

class TjzCustomObject;

/// The log of a schema: it prints lines to its callback and forwards lines and stages to its notifiers.
class TjzDebug {
public:
    using TjzDebugPrint = std::function<void(const QString&, TjzDebugElementType, const TjzCustomObject*)>;

    TjzDebug() = default;
    ~TjzDebug();
    TjzDebug(const TjzDebug&) = delete;
    TjzDebug& operator=(const TjzDebug&) = delete;

    const TjzDebugPrint& OnPrint() const { return onPrint_; }
    void SetOnPrint(TjzDebugPrint callback) { onPrint_ = std::move(callback); }

    /// The notifiers are not owned; each must be unregistered before it goes.
    void RegisterProcessNotificator(TjzProcessStatus& process);
    void UnregisterProcessNotificator(const TjzProcessStatus& process);
    int ProcessNotificatorCount() const { return static_cast<int>(notificators_.size()); }
    TjzProcessStatus& GetProcessNotificator(int index) const;

    /// The callback gets all three; the notifiers only the text.
    void Print(const QString& text, TjzDebugElementType type = TjzDebugElementType::detNote,
               const TjzCustomObject* object = nullptr);
    template <typename... Arguments>
    void PrintFmt(const QString& format, TjzDebugElementType type, const TjzCustomObject* object,
                  const Arguments&... arguments) {
        Print(Format(format, arguments...), type, object);
    }
    void PrintCaption(const QString& caption);
    void FirstStage();
    void NextStage();
    void LastStage();
    void SetStageCount(int value);
    void SetActiveStageMax(int value);
    void SetActiveStagePosition(int value);
    void Close();
    void ChangeSchemaState(TjzSchemaState state);

    /// The progress window of the Ui, as one more notifier, until CloseProgressDefault or Close.
    void OpenProgressDefault(Ui& ui);
    void CloseProgressDefault();
    bool HasProgressDefault() const { return progressDefault_ != nullptr; }

private:
    TjzDebugPrint onPrint_;
    std::vector<TjzProcessStatus*> notificators_;
    std::unique_ptr<TjzProcessDefault> progressDefault_;
};

} // namespace kivo::schema
