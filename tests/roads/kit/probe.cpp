// Hands what C++ sees of the host back to a road, as names of the main namespace.

#include "framework/core/paths.h"
#include "framework/core/quoting.h"
#include "platform/python/host.h"
#include "platform/python/host_selection.h"
#include "platform/python/module_entry.h"
#include "platform/python/python_bridge.h"

namespace kivo {
namespace {

void look() {
    setProductFolder(qEnvironmentVariable("KIVO_ROAD_DIST"));
    const HostSelection selection = readHostSelection();
    pyDo("seen = dict(gis=%d, owner=%d, clause=%s, degrees=%d, features=[])", int(gisType()), hostMainWindowId(),
         pythonString(selection.coordSysClause), selection.geographic);
    for (const HostFeature& feature : selection.features) {
        const HostShape& shape = feature.shapes.at(0);
        pyDo("seen['features'].append((%s, %d, %d, %.2f, %.2f, %.2f))", pythonString(feature.attribute("номер")),
             int(shape.kind), shape.rings.size(), shape.rings[0][0].x(), shape.rings[0][0].y(), shape.radius);
    }
}

} // namespace
} // namespace kivo

KIVO_MODULE_EXPORT kivo::PythonObject* PyInit_kivoProbe() {
    return kivo::createModule({"kivoProbe", {{"look", kivo::look}}});
}
