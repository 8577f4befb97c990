#include "framework/ui/placement.h"

#include <QApplication>
#include <QPointer>
#include <QScreen>
#include <QWidget>

#include <algorithm>

namespace kivo {
namespace {

QPointer<QWidget> host;

QRect screenAround(QPoint point) {
    const QScreen* screen = QGuiApplication::screenAt(point);
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    return screen->availableGeometry();
}

} // namespace

int scaled(int pixels) {
    constexpr double designedLineHeight = 14;
    return qRound(pixels * std::max(1.0, QFontMetrics(QApplication::font()).height() / designedLineHeight));
}

void setHostWindow(QWidget* window) {
    host = window;
}

QWidget* hostWindow() {
    return host;
}

QWidget* dialogParent() {
    if (QWidget* modal = QApplication::activeModalWidget())
        return modal;
    if (QWidget* active = QApplication::activeWindow())
        return active;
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
