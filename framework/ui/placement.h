#pragma once

#include <QRect>

class QWidget;

namespace kivo {

/// A length designed for an 8-point font at 96 dots per inch, in proportion to the application's font.
int scaled(int pixels);

/// Starts the watch over the application's windows that `dialogParent` relies on, which also keeps a closed list of
/// suggestions from handing the keys back to its field; naming the host's window or asking for a dialog's parent
/// starts it too.
void watchWindows();

/// Names the host's main window, which owns our windows. Null forgets it.
void setHostWindow(QWidget* window);
QWidget* hostWindow();

/// The parent for a new modal window: the topmost modal window, else the active one, else the one that was active
/// last (or its nearest visible owner), else the host's. When a modal window closes and nothing else takes the
/// activation, its owner gets it back.
QWidget* dialogParent();

/// Gives a window a size designed for 96 dots per inch, as far as the screen allows.
void resizeScaled(QWidget& window, int width, int height);

/// Centres a window on `owner`, by default its parent's window, or on the screen when that is not shown; with a
/// `size`, gives it that size too.
void centerWindow(QWidget& window, const QWidget* owner = nullptr, QSize size = {});

/// Puts a large window of ours beside the host's window rather than over it: below the host's menu and at the right
/// of the screen, so that the menu and the left of the map stay in reach. The width, frame and all, is bounded to that
/// share of the screen's, or to what the window's layout needs.
void placeBesideHost(QWidget& window, double share = 2.0 / 3);

/// Restores remembered bounds (frame position, client size), moved and shrunk onto a screen that exists now.
void placeWindow(QWidget& window, QRect bounds);

/// The bounds to remember for `placeWindow`.
QRect windowBounds(const QWidget& window);

} // namespace kivo
