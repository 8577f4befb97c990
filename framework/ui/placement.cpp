#include "framework/ui/placement.h"

#include <QApplication>
#include <QDialog>
#include <QHash>
#include <QMainWindow>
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
int windowsShown = 0; ///< counts the showings of windows that are neither modal nor popups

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
        if (type == QEvent::Show && !window->isModal())
            ++windowsShown;
        if (type == QEvent::WindowActivate && !window->isModal()) {
            remember(window);
            // The active window is in front, as a window manager keeps it: without one, a window that took the
            // activation before it (the map's, when a dialog closed) would hide the window that has the keyboard.
            if (window != host)
                window->raise();
        } else if (type == QEvent::Show && window->isModal()) {
            openers_[window] = opener(window);
        } else if (type == QEvent::Hide && openers_.contains(window)) {
            giveBack(window, openers_.take(window));
        } else if (type == QEvent::Hide && window == lastActive) {
            // A window such as the guide closes: the one that was active before it takes the keyboard back.
            forget(window);
            giveBack(window, lastActive);
        }
        if (type == QEvent::Show && qobject_cast<QDialog*>(window) && !window->testAttribute(Qt::WA_Moved))
            centreWhenShown(window);
        return false;
    }

private:
    /// A dialog that nobody placed goes to the centre of the window it belongs to: at once, so that the window
    /// manager is told where it goes before it shows it, and again once its size is final. The window system's own
    /// guess leaves it off centre, and a window manager puts it where it finds room, as the corner of the screen.
    static void centreWhenShown(QWidget* dialog) {
        centerWindow(*dialog);
        dialog->setAttribute(Qt::WA_Moved, false);
        QMetaObject::invokeMethod(
            dialog,
            [dialog = QPointer(dialog)] {
                if (!dialog || !dialog->isVisible() || dialog->testAttribute(Qt::WA_Moved))
                    return;
                centerWindow(*dialog);
                dialog->setAttribute(Qt::WA_Moved, false); // placed for this showing only
            },
            Qt::QueuedConnection);
    }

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
        // A window shown meanwhile, as the editor is once the progress of its building has closed, has asked for the
        // activation itself, which the window system may not have reported yet.
        QTimer::singleShot(0, qApp, [closed = QPointer(closed), opener, shown = windowsShown] {
            QWidget* modal = QApplication::activeModalWidget();
            QWidget* active = QApplication::activeWindow();
            QWidget* target = visibleOwner(opener);
            if (!target || (modal && modal != closed) || (active && active != closed) || windowsShown != shown)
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

    /// The last active window, the one before it behind it.
    void remember(QWidget* window) {
        forget(window);
        if (lastActive)
            earlier_.push_back(lastActive);
        if (earlier_.size() > 8)
            earlier_.erase(earlier_.begin());
        lastActive = window;
    }

    /// Makes the latest window that is still shown before this one the last active.
    void forget(QWidget* window) {
        std::erase_if(earlier_, [window](const QPointer<QWidget>& each) { return !each || each == window; });
        if (lastActive != window)
            return;
        lastActive = nullptr;
        while (!earlier_.empty() && !lastActive) {
            if (earlier_.back()->isVisible())
                lastActive = earlier_.back();
            earlier_.pop_back();
        }
    }

    QHash<QObject*, QPointer<QWidget>> openers_;
    std::vector<QPointer<QWidget>> earlier_;
    std::vector<Lead> leads_;
};

QMargins framing(const QWidget& window) {
    const QRect frame = window.frameGeometry();
    const QRect inner = window.geometry();
    return {inner.left() - frame.left(), inner.top() - frame.top(), frame.right() - inner.right(),
            frame.bottom() - inner.bottom()};
}

bool framed(const QWidget& window) {
    return window.isVisible() && window.frameGeometry() != window.geometry();
}

/// Whether the window system takes the window's place for that of its inside: once the window exists there and until
/// its frame is known. Before, the place is that of the frame, which the window manager puts there.
bool placesInside(const QWidget& window) {
    return window.testAttribute(Qt::WA_WState_Created) && !framed(window);
}

/// What the window manager puts around the window: its own frame once it has one, else the frame of another of ours
/// or of the host's window, as it will give this one. A maximised window may have no borders at its sides.
QMargins frameOf(const QWidget& window) {
    if (framed(window))
        return framing(window);
    const auto likeThis = [](const QWidget& other) {
        return !isPopup(other) && framed(other) &&
               !(other.windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen));
    };
    for (const QWidget* other : QApplication::topLevelWidgets())
        if (other != host && likeThis(*other))
            return framing(*other);
    if (host && framed(*host))
        return framing(*host);
    return {};
}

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
    // A window that has just closed may still be the active one, and may be on its way out with its children.
    if (QWidget* active = QApplication::activeWindow(); active && !isPopup(*active) && active->isVisible())
        return active;
    if (QWidget* last = visibleOwner(lastActive))
        return last;
    return host;
}

void resizeScaled(QWidget& window, int width, int height) {
    const QSize room = window.screen()->availableSize() - QSize(scaled(16), scaled(48));
    window.resize(QSize(scaled(width), scaled(height)).boundedTo(room));
}

void centerWindow(QWidget& window, const QWidget* owner, QSize size) {
    if (!owner)
        owner = window.parentWidget() ? window.parentWidget()->window() : nullptr;
    if (size.isEmpty())
        size = window.size();
    const QRect around = owner && owner->isVisible() ? owner->frameGeometry() : window.screen()->availableGeometry();
    QRect outer(QPoint(), size.grownBy(frameOf(window)));
    outer.moveCenter(around.center());
    placeWindow(window, {outer.topLeft(), size});
}

void placeBesideHost(QWidget& window, double share) {
    if (window.windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen))
        window.setWindowState(Qt::WindowNoState);
    const QRect screen = window.screen()->availableGeometry();
    const QMargins frame = frameOf(window);
    int top = screen.top();
    if (const auto* main = qobject_cast<const QMainWindow*>(host.data());
        main && main->isVisible() && main->menuWidget())
        top = std::max(top, main->menuWidget()->mapToGlobal(QPoint(0, main->menuWidget()->height())).y() + scaled(4));
    const QSize room(qRound(screen.width() * share), screen.bottom() + 1 - top);
    const QSize size = window.size().boundedTo(room.shrunkBy(frame));
    placeWindow(window, {QPoint(screen.right() + 1 - size.grownBy(frame).width(), top), size});
}

void placeWindow(QWidget& window, QRect bounds) {
    // The bounds are those of the frame's place and of the window's size; the frame stays on the screen too.
    const QRect screen = screenAround(bounds.center());
    const QMargins frame = frameOf(window);
    const QSize size = bounds.size().expandedTo(window.minimumSize()).boundedTo(screen.size().shrunkBy(frame));
    const QSize outer = size.grownBy(frame);
    const QPoint place(std::clamp(bounds.left(), screen.left(), screen.left() + screen.width() - outer.width()),
                       std::clamp(bounds.top(), screen.top(), screen.top() + screen.height() - outer.height()));
    if (!window.testAttribute(Qt::WA_WState_Created)) {
        window.resize(size);
        window.move(place);
        return;
    }
    // Size and place go to the window system together: a size alone it may apply at the screen's corner, where it
    // puts a window whose place it has lost track of.
    window.setGeometry(QRect(place + QPoint(frame.left(), frame.top()), size));
}

QRect windowBounds(const QWidget& window) {
    const QMargins frame = placesInside(window) ? frameOf(window) : QMargins();
    return {window.pos() - QPoint(frame.left(), frame.top()), window.size()};
}

} // namespace kivo
