#pragma once

#include <QStringList>

namespace kivo::schema {
class TjzProviderManager;
} // namespace kivo::schema

/// Provider packages: libraries `gxSchemaProvider*.so` beside the program, each with one C entry that receives the
/// provider manager and registers its classes there.
namespace kivo::db {

/// The entry that every package exports.
inline constexpr char providerPackageEntry[] = "gxRegisterSchemaProviders";
using ProviderPackageEntry = void (*)(schema::TjzProviderManager* manager);

/// Loads every package of the folder, in name order, and keeps it loaded; a package that fails adds its Russian
/// message to the result and the others still load.
QStringList loadProviderPackages(const QString& folder);

} // namespace kivo::db
