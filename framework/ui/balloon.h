#pragma once

// The program's one balloon tip: a short titled message pointing at a control (an empty field, a refused
// connection) without a dialog. It goes after five seconds, or at once on a click, a key or a change of focus
// anywhere in the program, or when the control's window gives way to another.

#include <QString>

class QPoint;
class QRect;
class QWidget;

namespace kivo {

/// The icon of the balloon's title: 0 none, 1 information, 2 warning, 3 error.
enum BalloonIcon : int { biNone = 0, biInformation = 1, biWarning = 2, biError = 3 };

/// Points at the bottom left of the control's client area; without a control, at the screen's.
void ShowBalloonTip(QWidget* control, int icon, const QString& title, const QString& text);
/// Points at (left + 10, bottom - 5) of a rectangle in screen coordinates.
void ShowBalloonTip(const QRect& rect, int icon, const QString& title, const QString& text);
/// The stem at the point, in screen coordinates.
void ShowBalloonTip(const QPoint& point, int icon, const QString& title, const QString& text);
void HideBalloonTip();

/// The balloon shown now, or null; its labels are `BalloonTitle` and `BalloonText`.
QWidget* balloonTip();

/// How long a balloon stays without a click, a key or a change of focus.
inline constexpr int balloonTimeout = 5000;

} // namespace kivo
