#include "framework/core/message_bus.h"

#include "framework/core/errors.h"
#include "framework/core/trace.h"

#include <QTimer>

#include <algorithm>

namespace kivo {

TgxMessageHandler::TgxMessageHandler(TgxMessageManager* manager) {
    (manager ? *manager : gxMessageManager()).RegisterHandler(*this);
}

TgxMessageHandler::~TgxMessageHandler() {
    if (manager_)
        manager_->UnregisterHandler(*this);
}

TgxMessageManager::~TgxMessageManager() {
    for (TgxMessageHandler* handler : handlers_)
        handler->manager_ = nullptr;
}

void TgxMessageManager::RegisterHandler(TgxMessageHandler& handler) {
    if (handler.manager_)
        handler.manager_->UnregisterHandler(handler);
    handlers_.push_back(&handler);
    handler.manager_ = this;
}

void TgxMessageManager::UnregisterHandler(TgxMessageHandler& handler) {
    if (std::erase(handlers_, &handler) > 0)
        handler.manager_ = nullptr;
}

void TgxMessageManager::SendMessage(TgxMessage& message) {
    // A handler may add and remove handlers: go over a snapshot, and pass by those that have gone.
    for (TgxMessageHandler* handler : std::vector(handlers_)) {
        if (!message.Handled && std::ranges::count(handlers_, handler) > 0)
            handler->ProcessMessage(message);
    }
}

void TgxMessageManager::PostMessage(std::unique_ptr<TgxMessage> message) {
    if (posted_.empty())
        QTimer::singleShot(100, &timerOwner_, [this] { deliverPosted(); });
    posted_.push_back(std::move(message));
}

void TgxMessageManager::deliverPosted() {
    for (const auto& message : std::exchange(posted_, {})) {
        try {
            SendMessage(*message);
        } catch (const std::exception& error) {
            debugTrace().printError(errorText(error)); // the event loop is the host's
        } catch (const EAbort&) {
        }
    }
}

TgxMessageManager& gxMessageManager() {
    static TgxMessageManager manager;
    return manager;
}

} // namespace kivo
