#include "plan/drawings/backend.h"

#include "plan/drawings/mapinfo/mapinfo_backend.h"
#include "plan/drawings/script_backend.h"
#include "platform/python/python_bridge.h"

namespace kivo {

void DrawingHost::runScript(const QStringList& lines) const {
    if (showScript)
        showScript(lines.join('\n'));
    ExecuteStrings(lines);
}

DrawingResult DrawingBackend::drawServitude(const Drawing&) {
    print.ui.Note("Схему границ сервитута рисуют QGIS (kivo --qgis) и MapInfo (kivo --gis mapinfo); в этом окне карты "
                  "она не рисуется.");
    return {};
}

void DrawingBackend::warnOfNewScale(const QString& title, int scale, int printedScale) {
    if (scale != printedScale)
        print.ui.Note(Format("Масштаб рисунка \"%s\" теперь 1:%d, а не 1:%d. Исправьте его в документе.", title, scale,
                             printedScale),
                      DialogType::Warning);
}

std::unique_ptr<DrawingBackend> makeDrawingBackend(TGisType gis, TObjPrint& print, DrawingHost& host) {
    switch (gis) {
    case TGisType::gtMapInfo:
    case TGisType::gtGeomedia:
        return std::make_unique<MapInfoBackend>(print, host);

    case TGisType::gtQGIS:
        return std::make_unique<QgisBackend>(print, host);

    case TGisType::gtDadezu:
        return std::make_unique<DadezuBackend>(print, host);

    case TGisType::gtNone:
        break;
    }
    return {};
}

} // namespace kivo
