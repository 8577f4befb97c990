#pragma once

#include <QStringList>

/// A switch is "/" or "-" followed by its name in any letter case.
namespace kivo {

bool HasSwitch(const QStringList& parameters, const QString& name);
/// The parameter after the switch, whatever it begins with; empty when there is none.
QString GetSwitchValue(const QStringList& parameters, const QString& name);

} // namespace kivo
