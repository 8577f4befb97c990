#include "platform/python/host.h"

#include "platform/python/python_bridge.h"

namespace kivo {

bool runsInQgis() {
    return isPythonRunning() &&
           EvaluateString("getattr(__import__('sys').modules.get('qgis.utils'), 'iface', None) is not None") == "True";
}

TGisType hostGisType() {
    if (qEnvironmentVariable("KIVO_GIS").compare("mapinfo", Qt::CaseInsensitive) == 0)
        return TGisType::gtMapInfo;
    return runsInQgis() ? TGisType::gtQGIS : TGisType::gtDadezu;
}

quintptr hostMainWindowId() {
    const bool qgis = runsInQgis();
    ExecuteString(qgis ? "import qgis.utils" : "import axipy");
    const QString id = EvaluateString(qgis ? "int(qgis.utils.iface.mainWindow().winId())"
                                           : "int(axipy.mainwindow.qt_object().winId())");
    return quintptr(id.toULongLong());
}

} // namespace kivo
