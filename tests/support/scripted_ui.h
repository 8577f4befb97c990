#pragma once

#include "framework/core/ui.h"

#include <deque>
#include <functional>

namespace kivo::test {

/// A user who answers from prepared queues, and cancels when a queue is empty.
class ScriptedUi : public Ui {
public:
    std::deque<Button> answers;         ///< for boxes with several buttons; when empty, Cancel or No
    std::deque<QString> paths;          ///< for the file and folder dialogs
    std::deque<int> picks;              ///< for pick
    std::deque<std::vector<int>> ticks; ///< for pickMany: the items to leave ticked
    std::deque<QString> texts;          ///< for askText
    int cancelAtUpdate = -1;            ///< presses Cancel at this progress update (from 0) and confirms it

    QStringList messages; ///< the text of every box shown
    QStringList offered;  ///< the items of the last pick or pickMany
    QStringList opened;   ///< documents and folders shown to the user
    int progressUpdates = 0;
    bool recordProgress = false;
    std::vector<ProgressState> progressShown; ///< every update, when recorded

    /// Whether some box had this text in it.
    bool said(const QString& text) const;
    /// Does the step with `answer` first in the queue, taken away again when no box asked for it.
    void withAnswer(Button answer, const std::function<void()>& step);

    Button messageBox(const QString& message, DialogType, const std::vector<Button>& buttons, Button) override;
    Button ChoiceDlg(const QString& message, const QString&, const QString&, const QString&) override {
        return messageBox(message, DialogType::Confirmation, {Button::Yes, Button::No, Button::Cancel}, Button::Yes);
    }
    QString openFile(const QString&, const QString&, const QString&) override { return nextPath(); }
    QString saveFile(const QString&, const QString&, const QString&) override { return nextPath(); }
    QString chooseFolder(const QString&, const QString&) override { return nextPath(); }
    std::optional<int> pick(const QString&, const QStringList& items, int) override;
    bool pickMany(const QString&, std::vector<CheckItem>& items) override;
    std::optional<QString> askText(const QString&, const QString&, const QString&, bool) override;
    bool openDocument(const QString& path) override;
    bool ShowFolder(const QString& path) override { return openDocument(path); }
    std::unique_ptr<ProgressView> openProgress() override;
    void StartWaitCursor() override {}
    void StopWaitCursor() override {}

private:
    QString nextPath();
};

} // namespace kivo::test
