#pragma once

#include <QObject>

#include <deque>
#include <memory>
#include <vector>

namespace kivo {

enum class TgxMessageDirection { mdAction, mdAnswer };

/// A message on the bus; receivers tell its kind by dynamic_cast.
struct TgxMessage {
    virtual ~TgxMessage() = default;

    qint64 LParam = 0;
    qint64 WParam = 0;
    TgxMessageDirection Direction = TgxMessageDirection::mdAction;
    const void* Sender = nullptr;
    /// Set by a handler to keep the message from the later ones.
    bool Handled = false;
    int ResultInt = 0;
};

/// Announces the start or end of a wait.
struct WaitCursorMessage : TgxMessage {
    explicit WaitCursorMessage(bool open) : open(open) {}
    bool open;
};

class TgxMessageManager;

/// A receiver that is registered for as long as it lives.
class TgxMessageHandler {
public:
    /// With the process-wide manager when none is given.
    explicit TgxMessageHandler(TgxMessageManager* manager = nullptr);
    virtual ~TgxMessageHandler();
    TgxMessageHandler(const TgxMessageHandler&) = delete;
    TgxMessageHandler& operator=(const TgxMessageHandler&) = delete;

    virtual void ProcessMessage(TgxMessage& message) = 0;

private:
    friend class TgxMessageManager;
    TgxMessageManager* manager_ = nullptr;
};

/// The message bus of the UI thread.
class TgxMessageManager {
public:
    TgxMessageManager() = default;
    ~TgxMessageManager();

    /// Moves the handler to the end of this manager's list.
    void RegisterHandler(TgxMessageHandler& handler);
    void UnregisterHandler(TgxMessageHandler& handler);

    /// Delivers at once, to each handler in turn until one marks the message handled.
    void SendMessage(TgxMessage& message);
    /// Delivers from the event loop within 100 ms, oldest first.
    void PostMessage(std::unique_ptr<TgxMessage> message);

private:
    void deliverPosted();

    std::vector<TgxMessageHandler*> handlers_;
    std::deque<std::unique_ptr<TgxMessage>> posted_;
    QObject timerOwner_;
};

TgxMessageManager& gxMessageManager();

} // namespace kivo
