#include "framework/core/ui.h"

#include "framework/core/errors.h"
#include "framework/core/message_bus.h"
#include "framework/core/settings.h"
#include "framework/core/text.h"

namespace kivo {

void Ui::Note(const QString& message, DialogType type) {
    messageBox(message, type, {Button::Ok}, Button::Ok);
}

bool Ui::Ask(const QString& question) {
    return messageBox(question, DialogType::Confirmation, {Button::Yes, Button::No}, Button::Yes) == Button::Yes;
}

WaitCursor::WaitCursor(Ui& ui) : ui_(ui) {
    ui_.StartWaitCursor();
    gxMessageManager().PostMessage(std::make_unique<WaitCursorMessage>(true));
}

WaitCursor::~WaitCursor() {
    ui_.StopWaitCursor();
    gxMessageManager().PostMessage(std::make_unique<WaitCursorMessage>(false));
}

void TgxProgress::Open(const QString& text, const QString& message, const QString& header, const QString& caption,
                       qint64 maximum) {
    state_ = {text, message,         header, caption.isEmpty() ? progressCaption() : caption, maximum > 1 ? maximum : 0,
              0,    state_.canCancel};
    if (!view_)
        view_ = ui_.openProgress();
    refresh(true);
}

void TgxProgress::SetText(const QString& text, const QString& message, const QString& header, const QString& caption) {
    bool changed = false;
    const auto replace = [&](QString& shown, const QString& given) {
        if (!given.isEmpty() && !CText(shown, given)) {
            shown = given;
            changed = true;
        }
    };
    replace(state_.text, text);
    replace(state_.message, message);
    replace(state_.header, header);
    replace(state_.caption, caption);
    // A new text often announces one long step, which would otherwise run under the text of the step before.
    refresh(changed && sinceUpdate_.isValid() && sinceUpdate_.elapsed() >= 20);
}

void TgxProgress::SetMax(qint64 maximum) {
    if (maximum < 0)
        return Next();
    state_.maximum = maximum > 1 ? maximum : 0;
    SetPos(0);
}

void TgxProgress::SetPos(qint64 position) {
    state_.position = position;
    refresh(false);
}

void TgxProgress::Next(qint64 increment) {
    SetPos(state_.position + increment);
}

void TgxProgress::Next(const QString& text, const QString& message, qint64 increment) {
    state_.position += increment;
    SetText(text, message);
}

void TgxProgress::refresh(bool atOnce) {
    if (!view_ || (!atOnce && sinceUpdate_.elapsed() < view_->updateInterval()))
        return;
    const bool cancelled = view_->update(state_) && state_.canCancel;
    sinceUpdate_.start();
    if (cancelled && ui_.Ask("Вы хотите прервать выполнение?")) {
        state_.text = "Выполняется отмена...";
        view_->update(state_);
        throw EAbort();
    }
}

bool runGuarded(Ui& ui, const std::function<void()>& command) noexcept {
    QString message;
    try {
        command();
        return true;
    } catch (const EAbort&) {
        return false;
    } catch (const std::exception& error) {
        message = errorText(error);
    } catch (...) {
        message = "Неизвестная ошибка.";
    }
    ui.Note(message, DialogType::Error);
    return false;
}

} // namespace kivo
