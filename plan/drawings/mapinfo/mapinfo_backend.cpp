#include "plan/drawings/mapinfo/mapinfo_backend.h"

#include "framework/core/paths.h"
#include "framework/core/quoting.h"
#include "framework/core/settings.h"
#include "framework/core/trace.h"

namespace kivo {

namespace {

constexpr auto drawingApplication = "Tavo_vrKivo.mbx";

std::shared_ptr<TMI_Report> startReportInstance() {
    auto report = std::make_shared<TMI_Report>(true);
    report->miCoordSys = R"(CoordSys NonEarth Units "m" Bounds (0,0) (10000000,10000000))";
    return report;
}

} // namespace

bool MapInfoBackend::usesReportInstance() const {
    return gisType() != TGisType::gtMapInfo || !host.isExternal;
}

MapInfo& MapInfoBackend::mapInfo() {
    if (!usesReportInstance())
        attachMapInfo();
    else if (!host.miReport)
        host.miReport = startReportInstance();
    return drawingMapInfo(host.miReport.get(), host.isExternal);
}

bool MapInfoBackend::begin() {
    if (!usesReportInstance() || !host.miReport)
        return true;
    if (!print.ui.Ask("Сеанс MapInfo уже открыт. Закрывать?"))
        return false;
    try {
        host.miReport->miDo("Close All");
    } catch (const EMapBasicError&) {
        // The user may have closed it already; it is dropped in any case.
    }
    host.miReport.reset();
    tablesHoldPolylines_.reset();
    return true;
}

void MapInfoBackend::finish() {
    RunMapBasicApp(print, mapInfo(), host.isExternal);
}

DrawingResult MapInfoBackend::draw(const Drawing& drawing) {
    // Within one print the tables would come out the same, and replacing them would empty the earlier windows.
    const bool polylines = drawsPolylines(drawing.kind);
    const bool createTables = !tablesHoldPolylines_ || (drawing.createTables && *tablesHoldPolylines_ != polylines);
    const std::optional<bool> kept = std::exchange(tablesHoldPolylines_, {});
    const DrawingResult result = drawParcelMap(mapInfo(), drawing, createTables);
    tablesHoldPolylines_ = createTables ? polylines : kept;
    scales_[result.fWinId] = result.scale;
    return result;
}

DrawingResult MapInfoBackend::drawServitude(const Drawing& drawing) {
    tablesHoldPolylines_.reset(); // the scheme takes over the table of new points
    const DrawingResult result = drawServitudeMap(mapInfo(), drawing);
    scales_[result.fWinId] = result.scale;
    return result;
}

std::vector<DrawingWindow> MapInfoBackend::windows() {
    std::vector<DrawingWindow> found;
    for (const MiMapWindow& window : MiMapWindow::all(mapInfo()))
        found.push_back({window.id(), window.title()});
    return found;
}

bool MapInfoBackend::saveAgain(const DrawingWindow& window, DrawingSize size) {
    const MiMapWindow map(mapInfo(), window.id);
    if (const int scale = map.scale(); scales_.contains(window.id))
        warnOfNewScale(window.title, scale, scales_[window.id]);
    return !MiSaveWindowPicture(print, map, window.title, {size.width, size.height}).isEmpty();
}

QString MiSaveWindowPicture(TObjPrint& print, const MiMapWindow& window, const QString& name, QSizeF size) {
    const QString path = drawingPicturePath(print, name);
    window.savePicture(path);
    return writeSideFile(print, name, {size.width(), size.height()}) ? path : QString();
}

void RunMapBasicApp(TObjPrint& print, MapInfo& mapInfo, bool isExternal, MapBasicApplication routine) {
    // Our map windows can be edited as they are, so the application has nothing to prepare for that.
    if (!routine)
        routine = [](MapInfo&, const QString&) { gxPrint("Чертежи открыты для правки"); };
    registerApplication(drawingApplication, std::move(routine));
    const QString schemaFolder = print.form.description().fSchemaPath;
    if (!writeHandOffFile(print, "MiVrKivo.ini", {print.WorkPath, schemaFolder}))
        return;
    const bool besideSchemas = !isExternal || UpperCase(schemaFolder).contains("TEMPLATES/MP");
    const QString folder = besideSchemas ? schemaFolder : productPath("Apps64");
    mapInfo.miDo("Run Application %s", mapBasicString(joinPath(folder, drawingApplication)));
}

} // namespace kivo
