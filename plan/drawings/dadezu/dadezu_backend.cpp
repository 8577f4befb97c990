#include "plan/drawings/script_backend.h"

#include "framework/core/files.h"
#include "framework/core/quoting.h"
#include "plan/drawings/layers.h"
#include "platform/python/python_bridge.h"

#include <QDir>
#include <QFileInfo>

namespace kivo {

namespace {

constexpr auto imports = "import axipy; axipy.init_dadezu(); from gxDadezu import drawing";

struct AxTable {
    DrawingLayer layer;
    const char* variable;
    const char* title;
};

constexpr AxTable drawingTables[] = {
    {DrawingLayer::Quarters, "tquart", "QuartalsRegion"},      {DrawingLayer::ParcelLines, "tuchl", "ParcelsLine"},
    {DrawingLayer::ParcelRegions, "tuchr", "ParcelsRegion"},   {DrawingLayer::NewPoints, "tnewp", "NewPoints"},
    {DrawingLayer::OldPoints, "toldp", "OldPoints"},           {DrawingLayer::Stations, "tggs", "GeodesicBases"},
    {DrawingLayer::LiquidatedPoints, "tliqp", "LiqPoints"},    {DrawingLayer::LiquidatedLines, "tliql", "LiqLine"},
    {DrawingLayer::ExistingParcels, "texist", "ExistParcels"},
};

class AxLayerWriter : public LayerWriter {
public:
    AxLayerWriter(QStringList& script, const EditorSettings& settings) : script_(script), settings_(settings) {}

    void addLines(DrawingLayer layer, const std::vector<DrawnLine>& lines) override {
        script_ << Format("drawing.insertLines(%s, %s%s)", tableOf(layer), pythonList(lines),
                          layer == DrawingLayer::LiquidatedLines ? ", drawing.LIQUIDATED_PEN" : "");
    }

    void addPoints(DrawingLayer layer, const std::vector<DrawnPoint>& points) override {
        if (layer == DrawingLayer::Stations) {
            script_ << Format("drawing.insertPoints(%s, 0, %s, drawing.STATION, 8)", tableOf(layer),
                              pythonList(points));
            return;
        }
        // A point that ceases to exist is an existing one.
        const bool isNew = layer == DrawingLayer::NewPoints;
        script_ << Format("drawing.insertPoints(%s, %s, %s, drawing.%s)", tableOf(layer), isNew ? "drawing.RED" : "0",
                          pythonList(points), isNew ? "DOT" : "RING");
    }

    void addRegion(DrawingLayer layer, const Parcel& parcel, int position) override {
        const char* style = layer == DrawingLayer::Quarters          ? "QUARTER_STYLE"
                            : layer == DrawingLayer::ExistingParcels ? "EXISTING_STYLE"
                                                                     : "PARCEL_STYLE";
        // A registered parcel around the object is named as MapInfo labels it, by its short number.
        const QString name =
            layer == DrawingLayer::ExistingParcels ? parcelLabel(parcel, position, settings_) : regionName(parcel);
        ++mid;
        QStringList contours;
        for (const Contour& contour : parcel.contours) {
            QStringList rings;
            for (const EntitySpatial& ring : contour.rings) {
                if (ring.ordinates.size() >= 3)
                    rings << pythonRing(ring);
            }
            if (!rings.isEmpty())
                contours << "[" + rings.join(", ") + "]";
        }
        if (!contours.isEmpty())
            script_ << Format("drawing.insertParcel(%s, drawing.%s, %d, %s, [%s])", tableOf(layer), style, mid,
                              pythonString(name), contours.join(", "));
    }

private:
    static const char* tableOf(DrawingLayer layer) {
        return std::ranges::find(drawingTables, layer, &AxTable::layer)->variable;
    }

    QStringList& script_;
    const EditorSettings& settings_;
    int mid = 0;
};

/// The parcels' own system when it is a projection; otherwise metres, bounded by twice the extent `box` of the content.
QString tableClause(const PlanGeometry& parcels, const Extent& box) {
    const QString clause = parcels.miCSClause();
    if (clause.contains("Earth") && !clause.contains("NonEarth") && !parcels.isGeographic())
        return clause.contains("CoordSys") ? clause : "CoordSys " + clause;
    const double dx = std::max((box.maxX - box.minX) / 2, 1.0);
    const double dy = std::max((box.maxY - box.minY) / 2, 1.0);
    return Format("CoordSys NonEarth Units \"m\" Bounds (%.2f,%.2f) (%.2f,%.2f)", box.minX - dx, box.minY - dy,
                  box.maxX + dx, box.maxY + dy);
}

/// A TAB table is a set of files of one name.
void removeTableFiles(const QString& tab) {
    const QFileInfo table(tab);
    for (const char* extension : {"tab", "dat", "map", "id", "ind"})
        removeFile(table.absoluteDir().filePath(table.completeBaseName() + '.' + extension));
}

/// A plan that specifies parcels has tables of the points and boundary parts that cease to exist.
bool hasLiquidated(const Drawing& drawing) {
    return drawing.showsLiquidated() && !drawing.existing.parcels.empty();
}

bool isLiquidated(DrawingLayer layer) {
    return layer == DrawingLayer::LiquidatedPoints || layer == DrawingLayer::LiquidatedLines;
}

void addTables(QStringList& script, const Drawing& drawing, QStringList& files) {
    const PlanGeometry parcels = inPlane(drawing.parcels);
    const PlanGeometry quarters = inPlane(drawing.quarters);
    const PlanGeometry existing = inPlane(drawing.existing);
    const std::vector<DrawnPoint> stations = geodeticStations(drawing);
    QStringList commits;
    script << "drawing.closeOwnTables()";
    for (const AxTable& table : drawingTables) {
        const PlanGeometry& content = table.layer == DrawingLayer::Quarters ? quarters : parcels;
        if (content.parcels.empty() || (table.layer == DrawingLayer::Stations && stations.empty()) ||
            (isLiquidated(table.layer) && !hasLiquidated(drawing)) ||
            (table.layer == DrawingLayer::ExistingParcels && !drawing.showsExistingParcels()))
            continue;
        Extent box = table.layer == DrawingLayer::Quarters ? quarters.extent() : geodeticFrame(parcels, stations);
        if (isLiquidated(table.layer) || table.layer == DrawingLayer::ExistingParcels)
            box.add(existing.extent());
        files << drawing.print.WorkPath + table.title + ".tab";
        script << Format("%s = drawing.createTable(%s, %s)", table.variable, pythonString(files.back()),
                         pythonString(tableClause(drawing.parcels, box)));
        commits << Format("%s.commit()", table.variable);
    }
    AxLayerWriter writer(script, drawing.print.form.settings);
    PointRegister points;
    writeParcels(parcels, points, writer);
    if (!stations.empty())
        writer.addPoints(DrawingLayer::Stations, stations);
    if (hasLiquidated(drawing))
        writeLiquidated(existing, points, writer);
    if (drawing.showsExistingParcels())
        writeExistingParcels(existing, writer);
    if (drawing.showsQuarters())
        writeQuarters(quarters, writer);
    script << commits;
}

/// From the top of the map down: the points over the boundaries that end in them.
QString shownLayers(const Drawing& drawing) {
    QStringList layers;
    if (drawing.kind == DrawingKind::Layout || drawing.kind == DrawingKind::Parcels ||
        drawing.kind == DrawingKind::Geodetic || drawing.kind == DrawingKind::ObjectOutline)
        layers << Format("drawing.pointLayers(toldp, tnewp, %d, alike=%s)",
                         SwapRedBlue(drawing.print.form.settings.colorNewPoints),
                         drawing.kind == DrawingKind::ObjectOutline ? "True" : "False");
    // The view shows all its layers, so the scheme frames the stations with the parcels.
    if (drawing.kind == DrawingKind::Geodetic && !geodeticStations(drawing).empty())
        layers << "drawing.stationLayers(tggs)";
    const bool liquidated = drawing.kind == DrawingKind::Parcels && hasLiquidated(drawing);
    if (liquidated)
        layers << "drawing.liquidatedPointLayers(tliqp)";
    layers << "drawing.parcelLayers(tuchr, tuchl)";
    if (liquidated)
        layers << "drawing.liquidatedLineLayers(tliql)";
    if (drawing.showsExistingParcels())
        layers << "drawing.existingLayers(texist)";
    if (drawing.showsQuarters())
        layers << "drawing.quarterLayers(tquart)";
    return layers.join(" + ");
}

QString saveStatement(const QString& view, const QString& path, int width, int height) {
    return Format("mapScale = drawing.savePicture(%s, %s, %d, %d)", view, pythonString(path), width, height);
}

} // namespace

DrawingResult DadezuBackend::draw(const Drawing& drawing) {
    QStringList script = {imports};
    if (drawing.createTables || !hasTables_) {
        addTables(script, drawing, tables_);
    }
    QStringList scales;
    for (const int scale : standardScales)
        scales << QString::number(scale);
    script << Format("map_wnd = drawing.openView(%s, %s, %d, %d, [%s])", pythonString(drawing.caption),
                     shownLayers(drawing), drawing.width, drawing.height, scales.join(", "))
           << saveStatement("map_wnd", drawingPicturePath(print, drawing.caption), drawing.width, drawing.height);
    const DrawingResult result = runDrawing(drawing, script);
    hasTables_ = !result.fScreenName.isEmpty();
    return result;
}

void DadezuBackend::finish() {
    // The map views hold the drawings' tables; their files in the work folder are of no further use.
    for (const QString& table : std::exchange(tables_, {}))
        removeTableFiles(table);
}

std::vector<DrawingWindow> DadezuBackend::windows() {
    host.runScript({imports, "views = axipy.gui.view_manager.mapviews"});
    std::vector<DrawingWindow> open;
    for (int i = 0, count = EvaluateString("len(views)").toInt(); i < count; ++i)
        open.push_back({i, EvaluateString(Format("views[%d].title", i))});
    return open;
}

bool DadezuBackend::saveAgain(const DrawingWindow& window, DrawingSize size) {
    const QString path = drawingPicturePath(print, window.title);
    return runRedrawing(window.title,
                        {saveStatement(Format("views[%d]", window.id), path, int(size.width), int(size.height))});
}

} // namespace kivo
