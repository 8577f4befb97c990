#pragma once

#include "framework/geometry/tab/tab_writer.h"

#include <QString>

namespace kivo {

/// Makes the TAB table, telling its rows, and has the host let go of an older one of that name that it has open.
void convertInHost(const QString& mif, const QString& tab, const RowProgress& progress);

} // namespace kivo
