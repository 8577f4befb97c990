#include "importer/dialog/host_conversion.h"

#include "framework/core/quoting.h"
#include "framework/geometry/tab/tab_writer.h"
#include "platform/python/host.h"
#include "platform/python/python_bridge.h"

namespace kivo {

void convertInHost(const QString& mif, const QString& tab) {
    if (runsInQgis())
        return convertMifToTab(mif, tab);
    ExecuteStrings({"import axipy", "file_path = " + pythonString(mif), "temp_file_path = " + pythonString(tab),
                    "axipy.ProviderManager().mif.convert_to_tab(file_path, temp_file_path)"});
}

} // namespace kivo
