#pragma once

#include "framework/core/ui.h"

#include <QObject>

namespace kivo {

/// Connects a signal to a command without arguments, from which no exception reaches the host's event loop:
/// an error is shown and a cancel is silent. The connection ends with `context`; `ui` must live as long.
template <typename Sender, typename Signal>
QMetaObject::Connection connectGuarded(const Sender* sender, Signal signal, const QObject* context, Ui& ui,
                                       std::function<void()> command) {
    return QObject::connect(sender, signal, context, [&ui, command = std::move(command)] { runGuarded(ui, command); });
}

/// The same protection for a callback that a widget calls from one of its event handlers.
template <typename Command>
auto guarded(Ui& ui, Command command) {
    return [&ui, command = std::move(command)](const auto&... arguments) {
        runGuarded(ui, [&] { command(arguments...); });
    };
}

} // namespace kivo
