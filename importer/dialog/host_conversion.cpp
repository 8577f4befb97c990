#include "importer/dialog/host_conversion.h"

#include "framework/core/quoting.h"
#include "framework/geometry/tab/tab_writer.h"
#include "platform/python/host.h"
#include "platform/python/python_bridge.h"

namespace kivo {

void convertInHost(const QString& mif, const QString& tab, const RowProgress& progress) {
    convertMifToTab(mif, tab, progress);
    if (runsInQgis())
        return;
    // The rows were told from here, which the host's own conversion would not do; it is left only the closing.
    ExecuteStrings({"import os, axipy", "tab_path = os.path.realpath(" + pythonString(tab) + ")",
                    "for table in [table for table in axipy.data_manager.tables if table.path and "
                    "os.path.realpath(table.path) == tab_path]:",
                    "    table.close()"});
}

} // namespace kivo
