#pragma once

#include <QString>

namespace kivo {

/// Copies the file to the first free name of "<file>.bak", "<file>.bak1", "<file>.bak2", ..., so that no earlier
/// copy is lost; returns the copy's name.
QString keepBackup(const QString& file);

} // namespace kivo
