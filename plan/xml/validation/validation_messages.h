#pragma once

#include <QString>

namespace kivo {

/// Retells a libxml2 schema validity message in Russian. A message of an unknown form is quoted as it is.
QString explainValidityError(const QString& message);

} // namespace kivo
