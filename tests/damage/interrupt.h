#pragma once

#include <QStringList>

namespace kivo {

/// `kivo_damage kill|disk ROUNDS`: interrupts saving and exporting; the number of rounds that left damage.
int interrupt(const QStringList& arguments);

} // namespace kivo
