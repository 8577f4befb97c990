#include "framework/ui/readiness.h"

#include <QApplication>
#include <QEvent>

namespace kivo {
namespace {

constexpr char holdsProperty[] = "kivoReadyHolds";
constexpr char watchesProperty[] = "kivoWatchesWindows";

QEvent::Type settledEvent() {
    static const auto type = static_cast<QEvent::Type>(QEvent::registerEventType());
    return type;
}

int holds(const QWidget& window) {
    return window.property(holdsProperty).toInt();
}

void setReady(QWidget& window, bool ready) {
    if (window.property(readyProperty).toBool() != ready)
        window.setProperty(readyProperty, ready);
}

/// Posted behind every event of normal priority: when it arrives, what the showing of the window started is done.
void askWhenSettled(QWidget& window) {
    QCoreApplication::postEvent(&window, new QEvent(settledEvent()), Qt::LowEventPriority);
}

class Watcher : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::Show && event->type() != QEvent::Hide && event->type() != settledEvent())
            return false;
        auto* window = qobject_cast<QWidget*>(watched);
        if (!window || !window->isWindow())
            return event->type() == settledEvent();
        if (event->type() == QEvent::Hide) {
            setReady(*window, false);
        } else if (event->type() == QEvent::Show) {
            setReady(*window, false);
            askWhenSettled(*window);
        } else {
            settle(*window);
            return true;
        }
        return false;
    }

private:
    static void settle(QWidget& window) {
        if (!window.isVisible() || holds(window) > 0)
            return;
        // A layout that was asked to change is changed before the window says it is complete.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        setReady(window, true);
    }
};

} // namespace

void watchWindowReadiness() {
    auto* application = qobject_cast<QApplication*>(QCoreApplication::instance());
    if (!application || application->property(watchesProperty).toBool())
        return;
    application->installEventFilter(new Watcher(application));
    application->setProperty(watchesProperty, true);
    // The windows that were shown before are as complete as they will be.
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (window->isVisible())
            askWhenSettled(*window);
    }
}

bool isReady(const QWidget& window) {
    return window.property(readyProperty).toBool();
}

ReadinessHold::ReadinessHold(QWidget& window) : window_(&window) {
    window.setProperty(holdsProperty, holds(window) + 1);
    setReady(window, false);
}

ReadinessHold::~ReadinessHold() {
    if (!window_)
        return;
    const int left = holds(*window_) - 1;
    window_->setProperty(holdsProperty, left);
    if (left == 0 && window_->isVisible())
        askWhenSettled(*window_);
}

} // namespace kivo
