#pragma once

#include <QPointer>
#include <QWidget>

namespace kivo {

/// A window says when it is complete. Its property "kivoReady" turns true once the window is shown with all its
/// controls, their values and its layout in place, and false when it is hidden or while its content is built anew.
/// Scripts in the host and the tests wait for it, not for time; each change also reaches the window as a
/// QDynamicPropertyChangeEvent.
inline constexpr char readyProperty[] = "kivoReady";

/// From now on every window of the application says so: a shown window turns ready when the events posted before
/// it were handled, the requests of its layouts among them, unless its readiness is held. Later calls do nothing.
/// The application's property "kivoWatchesWindows" tells scripts that windows say it.
void watchWindowReadiness();

/// Whether the window has said that it is complete.
bool isReady(const QWidget& window);

/// Keeps a window unready while its content is still coming after it was shown; when the last hold ends, the window
/// turns ready as after being shown.
class ReadinessHold {
public:
    explicit ReadinessHold(QWidget& window);
    ~ReadinessHold();
    ReadinessHold(const ReadinessHold&) = delete;
    ReadinessHold& operator=(const ReadinessHold&) = delete;

private:
    QPointer<QWidget> window_;
};

} // namespace kivo
