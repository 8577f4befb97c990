#pragma once

#include <QElapsedTimer>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace kivo {

enum class DialogType { Information, Warning, Error, Confirmation, Custom };
enum class Button { Ok, Cancel, Yes, No, Retry, Ignore, YesToAll, NoToAll };

/// What a progress window shows.
struct ProgressState {
    QString text;
    QString message;
    QString header;
    QString caption;
    qint64 maximum = 0; ///< 0 is a running bar
    qint64 position = 0;
    bool canCancel = true;
};

/// An open progress window; destroying it closes the window. Work talks to it through TgxProgress.
class ProgressView {
public:
    virtual ~ProgressView() = default;
    /// Shows the state and handles pending window events. True, once, after the user pressed Cancel.
    virtual bool update(const ProgressState& state) = 0;
    /// The least time in milliseconds between two updates that differ only in position.
    virtual int updateInterval() const { return 100; }
};

struct CheckItem {
    QString text;
    bool checked = false;
};

/// Everything that work without a window may ask of the user: Qt for people, scripted for tests.
class Ui {
public:
    virtual ~Ui() = default;

    /// A modal box with the application's caption; returns the button pressed.
    virtual Button messageBox(const QString& message, DialogType type, const std::vector<Button>& buttons,
                              Button defaultButton) = 0;
    void Note(const QString& message, DialogType type = DialogType::Information);
    /// Yes (the default) or No.
    bool Ask(const QString& question);
    /// A question whose buttons Yes (the default) and No carry the given captions; it can be cancelled.
    virtual Button ChoiceDlg(const QString& message, const QString& yes, const QString& no, const QString& caption) = 0;

    // Empty when the user cancels. `filter` is Qt's: "Документы (*.xml);;Все файлы (*)".
    virtual QString openFile(const QString& caption, const QString& start, const QString& filter) = 0;
    virtual QString saveFile(const QString& caption, const QString& start, const QString& filter) = 0;
    virtual QString chooseFolder(const QString& caption, const QString& start) = 0;

    /// The index of the chosen item; nothing when the user cancels.
    virtual std::optional<int> pick(const QString& caption, const QStringList& items, int current = 0) = 0;
    /// Lets the user tick items; false, with the items unchanged, when the user cancels.
    virtual bool pickMany(const QString& caption, std::vector<CheckItem>& items) = 0;
    /// A line of text; a `secret` one is not echoed.
    virtual std::optional<QString> askText(const QString& caption, const QString& label, const QString& text = {},
                                           bool secret = false) = 0;

    /// Opens a file in the user's own program for it; false when that fails.
    virtual bool openDocument(const QString& path) = 0;
    /// Opens the file's folder in the file manager; false when there is no such folder.
    virtual bool ShowFolder(const QString& path) = 0;

    virtual std::unique_ptr<ProgressView> openProgress() = 0;
    /// Calls nest; use WaitCursor.
    virtual void StartWaitCursor() = 0;
    virtual void StopWaitCursor() = 0;
};

/// The wait cursor for the length of a scope, announced on the message bus.
class WaitCursor {
public:
    explicit WaitCursor(Ui& ui);
    ~WaitCursor();
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;

private:
    Ui& ui_;
};

/// The progress of long work. Every call may raise EAbort, once the user has cancelled and confirmed it.
/// Calls are cheap (the window is refreshed at most every 100 ms) and do nothing before Open.
class TgxProgress {
public:
    explicit TgxProgress(Ui& ui) : ui_(ui) {}

    void Open(const QString& text, const QString& message = {}, const QString& header = {}, const QString& caption = {},
              qint64 maximum = 0);
    void Close() { view_.reset(); }
    bool GetVisible() const { return view_ != nullptr; }
    void setCanCancel(bool canCancel) { state_.canCancel = canCancel; }
    /// Whether a new text would be shown now; work that shows one for each record builds it only then.
    bool isDue() const {
        return view_ && (!sinceUpdate_.isValid() || sinceUpdate_.elapsed() >= std::min(20, view_->updateInterval()));
    }

    /// An empty argument leaves that text as it is.
    void SetText(const QString& text, const QString& message = {}, const QString& header = {},
                 const QString& caption = {});
    /// Above 1 starts a new range, 0 and 1 give a running bar, a negative value is one step.
    void SetMax(qint64 maximum);
    void SetPos(qint64 position);
    void Next(qint64 increment = 1);
    void Next(const QString& text, const QString& message = {}, qint64 increment = 1);

private:
    void refresh(bool atOnce);

    Ui& ui_;
    ProgressState state_;
    std::unique_ptr<ProgressView> view_;
    QElapsedTimer sinceUpdate_;
};

using Progress = TgxProgress;

/// Runs a command so that no exception leaves it: an error is shown, a cancel is silent. True when it ran to its end.
bool runGuarded(Ui& ui, const std::function<void()>& command) noexcept;

} // namespace kivo
