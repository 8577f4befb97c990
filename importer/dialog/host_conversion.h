#pragma once

#include <QString>

namespace kivo {

/// Has the host make the TAB table, so that it lets go of an older one it has open; QGIS has no such call.
void convertInHost(const QString& mif, const QString& tab);

} // namespace kivo
