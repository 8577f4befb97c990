#pragma once

#include <QString>

/// The database tables in which a dictionary stores itself. A dictionary table of one of these names is a system
/// table, whatever the letter case.
namespace kivo::schema {

bool isSystemTableName(const QString& baseName);

} // namespace kivo::schema
