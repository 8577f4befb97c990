#include "framework/ui/placement.h"

#include <QApplication>
#include <QHash>
#include <QPointer>
#include <QScreen>
#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <vector>

namespace kivo {
namespace {

QPointer<QWidget> host;
QPointer<QWidget> lastActive;

/// The window itself, else the nearest visible window that owns it.
QWidget* visibleOwner(QWidget* window) {
    while (window && !window->isVisible())
        window = window->parentWidget() ? window->parentWidget()->window() : nullptr;
    return window;
}

bool isPopup(const QWidget& window) {
    return window.windowType() == Qt::Popup || window.windowType() == Qt::ToolTip;
}

/// Remembers the last active window that is not modal, and keeps it in front, so that a dialog opened while none is
/// active (as between two dialogs) still belongs to the window that the user worked in; and gives the activation back
/// to the window from which a modal window was opened when that closes and nothing else took it, as a window manager
/// would if it knew that window.
///
/// A popup that passes its focus on to a field, as a list of suggestions does, leads nowhere while it is closed. The
/// window system may report the activation that its keyboard grab caused only after it has closed (a loaded X server
/// does); the focus given to it then would reach the field and make that the one its window gives the keys to once
/// it is active again, taking them from the field that the user clicked meanwhile.
class ActivationWatch : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* object, QEvent* event) override {
        const QEvent::Type type = event->type();
        if (type != QEvent::WindowActivate && type != QEvent::Show && type != QEvent::Hide)
            return false;
        auto* window = qobject_cast<QWidget*>(object);
        if (!window || !window->isWindow())
            return false;
        if (isPopup(*window)) {
            if (type == QEvent::Hide)
                closeLead(*window);
            else if (type == QEvent::Show)
                openLead(*window);
            return false;
        }
        if (type == QEvent::WindowActivate && !window->isModal()) {
            lastActive = window;
            // The active window is in front, as a window manager keeps it: without one, a window that took the
            // activation before it (the map's, when a dialog closed) would hide the window that has the keyboard.
            if (window != host)
                window->raise();
        } else if (type == QEvent::Show && window->isModal())
            openers_[window] = opener(window);
        else if (type == QEvent::Hide && openers_.contains(window))
            giveBack(window, openers_.take(window));
        return false;
    }

private:
    static QWidget* opener(QWidget* modal) {
        // A dialog given a window of ours goes back to it, although the activation may not have reached it yet.
        if (QWidget* owner = modal->parentWidget() ? visibleOwner(modal->parentWidget()->window()) : nullptr;
            owner && owner != host && owner != modal && !isPopup(*owner))
            return owner;
        QWidget* active = QApplication::activeWindow();
        if (active && active != modal && !isPopup(*active))
            return active;
        if (QWidget* last = visibleOwner(lastActive); last && last != modal)
            return last;
        return modal->parentWidget() ? visibleOwner(modal->parentWidget()->window()) : nullptr;
    }

    static void giveBack(QWidget* closed, QPointer<QWidget> opener) {
        QTimer::singleShot(0, qApp, [closed = QPointer(closed), opener] {
            QWidget* modal = QApplication::activeModalWidget();
            QWidget* active = QApplication::activeWindow();
            QWidget* target = visibleOwner(opener);
            if (!target || (modal && modal != closed) || (active && active != closed))
                return;
            target->raise();
            target->activateWindow();
        });
    }

    void closeLead(QWidget& popup) {
        if (QWidget* field = popup.focusProxy()) {
            forgetGone();
            leads_.push_back({&popup, field});
            popup.setFocusProxy(nullptr);
        }
    }

    void openLead(QWidget& popup) {
        forgetGone();
        const auto lead = std::find_if(leads_.begin(), leads_.end(), [&](const Lead& l) { return l.popup == &popup; });
        if (lead == leads_.end())
            return;
        if (!popup.focusProxy() && lead->field)
            popup.setFocusProxy(lead->field);
        leads_.erase(lead);
    }

    void forgetGone() {
        leads_.erase(std::remove_if(leads_.begin(), leads_.end(), [](const Lead& l) { return !l.popup; }),
                     leads_.end());
    }

    struct Lead {
        QPointer<QWidget> popup;
        QPointer<QWidget> field;
    };

    QHash<QObject*, QPointer<QWidget>> openers_;
    std::vector<Lead> leads_;
};

QRect screenAround(QPoint point) {
    const QScreen* screen = QGuiApplication::screenAt(point);
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    return screen->availableGeometry();
}

} // namespace

void watchWindows() {
    static QPointer<ActivationWatch> watch;
    if (!watch && qApp) {
        watch = new ActivationWatch(qApp);
        qApp->installEventFilter(watch);
    }
}

int scaled(int pixels) {
    constexpr double designedLineHeight = 14;
    return qRound(pixels * std::max(1.0, QFontMetrics(QApplication::font()).height() / designedLineHeight));
}

void setHostWindow(QWidget* window) {
    host = window;
    watchWindows();
}

QWidget* hostWindow() {
    return host;
}

QWidget* dialogParent() {
    watchWindows();
    if (QWidget* modal = QApplication::activeModalWidget())
        return modal;
    if (QWidget* active = QApplication::activeWindow(); active && !isPopup(*active))
        return active;
    if (QWidget* last = visibleOwner(lastActive))
        return last;
    return host;
}

void resizeScaled(QWidget& window, int width, int height) {
    const QSize room = window.screen()->availableSize() - QSize(scaled(16), scaled(48));
    window.resize(QSize(scaled(width), scaled(height)).boundedTo(room));
}

void centerWindow(QWidget& window) {
    const QWidget* owner = window.parentWidget() ? window.parentWidget()->window() : nullptr;
    const QRect around = owner && owner->isVisible() ? owner->frameGeometry() : window.screen()->availableGeometry();
    QRect bounds(QPoint(), window.size());
    bounds.moveCenter(around.center());
    placeWindow(window, bounds);
}

void placeWindow(QWidget& window, QRect bounds) {
    const QRect screen = screenAround(bounds.center());
    const QSize size = bounds.size().expandedTo(window.minimumSize()).boundedTo(screen.size());
    window.resize(size);
    window.move(std::clamp(bounds.left(), screen.left(), screen.left() + screen.width() - size.width()),
                std::clamp(bounds.top(), screen.top(), screen.top() + screen.height() - size.height()));
}

QRect windowBounds(const QWidget& window) {
    return {window.pos(), window.size()};
}

} // namespace kivo
