#include "plan/drawings/qgis/qgis_script.h"

#include "framework/core/quoting.h"
#include "framework/core/text.h"
#include "plan/drawings/layers.h"

namespace kivo {

namespace {

struct QgisLayer {
    DrawingLayer layer;
    const char* variable;
    const char* geometry;
    const char* name;
    const char* table; ///< the TAB file in the work folder; null when it is not saved
};

// From the bottom of the map to the top.
constexpr QgisLayer drawingLayers[] = {
    {DrawingLayer::Quarters, "quartr", "Polygon", "QuartalsRegion", nullptr},
    {DrawingLayer::ExistingParcels, "texist", "Polygon", "ExistParcels", nullptr},
    {DrawingLayer::ParcelLines, "tuchl", "LineString", "ParcelsLine", "ГраницыОбъектов"},
    {DrawingLayer::ParcelRegions, "tuchr", "Polygon", "ParcelsRegion", "КонтураОбъектов"},
    {DrawingLayer::NewPoints, "tnewp", "Point", "NewPoints", "НовыеТочки"},
    {DrawingLayer::OldPoints, "toldp", "Point", "OldPoints", "СтарыеТочки"},
    {DrawingLayer::LiquidatedPoints, "tliqp", "Point", "LiqPoints", "ЛиквидируемыеТочки"},
    {DrawingLayer::LiquidatedLines, "tliql", "LineString", "LiqLine", "ЛиквидируемыеЧастиГраниц"},
    {DrawingLayer::Stations, "tggs", "Point", "GeodesicBases", nullptr},
};

const char* variableOf(DrawingLayer layer) {
    return std::ranges::find(drawingLayers, layer, &QgisLayer::layer)->variable;
}

bool hasLayer(const Drawing& drawing, DrawingLayer layer) {
    if (layer == DrawingLayer::ExistingParcels)
        return drawing.showsExistingParcels();
    if (layer == DrawingLayer::Stations)
        return !geodeticStations(drawing).empty();
    if (layer == DrawingLayer::Quarters)
        return !drawing.quarters.parcels.empty();
    if (layer == DrawingLayer::LiquidatedPoints || layer == DrawingLayer::LiquidatedLines)
        return drawing.showsLiquidated();
    return true;
}

/// `color` has red in the low byte.
QString pythonColor(int color) {
    return Format("(%d, %d, %d)", color & 0xFF, (color >> 8) & 0xFF, (color >> 16) & 0xFF);
}

void AddQgisPoints(QStringList& script, const std::vector<DrawnPoint>& points, const char* variable) {
    script << Format("layers.addPoints(%s, %s)", variable, pythonList(points));
}

void AddQgisRegions(QStringList& script, const Parcel& parcel, const char* variable, const QString& name = QString()) {
    script << Format("layers.addRegion(%s, %d, %s, %s)", variable, parcel.contours.size(),
                     pythonString(name.isEmpty() ? regionName(parcel) : name), pythonString(regionWkt(parcel)));
}

class QgisLayerWriter : public LayerWriter {
public:
    QgisLayerWriter(QStringList& script, const EditorSettings& settings) : script_(script), settings_(settings) {}

    void addLines(DrawingLayer layer, const std::vector<DrawnLine>& lines) override {
        script_ << Format("layers.addLines(%s, %s)", variableOf(layer), pythonList(lines));
    }
    void addPoints(DrawingLayer layer, const std::vector<DrawnPoint>& points) override {
        AddQgisPoints(script_, points, variableOf(layer));
    }
    void addRegion(DrawingLayer layer, const Parcel& parcel, int position) override {
        // A registered parcel around the object is named as MapInfo labels it, by its short number.
        AddQgisRegions(script_, parcel, variableOf(layer),
                       layer == DrawingLayer::ExistingParcels ? parcelLabel(parcel, position, settings_) : QString());
    }

private:
    QStringList& script_;
    const EditorSettings& settings_;
};

void AddQgisMemoryLayer(QStringList& script, const char* variable, const char* geometry, const char* name) {
    script << Format("%s = layers.addMemoryLayer('%s', '%s')", variable, geometry, name);
}

void addParcelLayers(QStringList& script, const Drawing& drawing) {
    for (const QgisLayer& layer : drawingLayers) {
        if (hasLayer(drawing, layer.layer))
            AddQgisMemoryLayer(script, layer.variable, layer.geometry, layer.name);
    }
    const EditorSettings& settings = drawing.print.form.settings;
    QgisLayerWriter writer(script, settings);
    PointRegister points;
    writeParcels(inPlane(drawing.parcels), points, writer);
    // The layers serve every drawing of the print; those of a building's outline draw all its points alike.
    const bool alike = drawing.kind == DrawingKind::ObjectGeodetic || drawing.kind == DrawingKind::ObjectLocation ||
                       drawing.kind == DrawingKind::ObjectOutline;
    script << "styles.styleRegions(tuchr)"
           << "styles.labelLayer(tuchr, 12, styles.RED)"
           << "styles.styleBoundaries(tuchl)"
           << Format("styles.stylePoints(tnewp, %s, existing=%s)", pythonColor(settings.colorNewPoints),
                     alike ? "True" : "False")
           << Format("styles.labelLayer(tnewp, 8, %s)", pythonColor(settings.colorTextNewPoints))
           << "styles.stylePoints(toldp, styles.BLACK, existing=True)"
           << "styles.labelLayer(toldp, 8, styles.BLACK)";
    if (drawing.showsLiquidated()) {
        writeLiquidated(inPlane(drawing.existing), points, writer);
        script << "styles.styleLines(tliql, styles.BLACK, pattern='dash')"
               << "styles.stylePoints(tliqp, styles.BLACK, existing=True)"
               << "styles.labelLayer(tliqp, 8, styles.BLACK)";
    }
    if (const std::vector<DrawnPoint> stations = geodeticStations(drawing); !stations.empty()) {
        writer.addPoints(DrawingLayer::Stations, stations);
        script << "styles.styleStations(tggs)";
    }
    if (drawing.showsExistingParcels()) {
        writeExistingParcels(inPlane(drawing.existing), writer);
        script << "styles.styleRegions(texist, styles.BLACK)"
               << "styles.labelLayer(texist, 10, styles.BLACK)";
    }
    if (drawing.showsQuarters()) {
        writeQuarters(inPlane(drawing.quarters), writer);
        script << "styles.styleRegions(quartr, styles.BLUE)"
               << "styles.labelLayer(quartr, 12, styles.BLUE)";
    }
}

void addTabFiles(QStringList& script, const Drawing& drawing) {
    for (const QgisLayer& layer : drawingLayers) {
        if (layer.table && hasLayer(drawing, layer.layer))
            script << Format("layers.SaveQgisLayerAsTab(%s, %s)", layer.variable,
                             pythonString(drawing.print.WorkPath + layer.table + ".tab"));
    }
}

QString pythonHeader(const SheetHeader& header) {
    QStringList lines;
    for (const QString& line : header.description)
        lines << pythonString(line);
    return Format("definitions.SheetHeader(%s, %s, [%s], %d)", pythonString(header.title),
                  pythonString(header.subtitle), lines.join(", "), header.rows);
}

/// Opens the editor on the layer `tabName`, chooses the scale and saves the picture.
void AddRepWndClass(QStringList& script, const Drawing& drawing, DrawingKind kind, const char* tabName) {
    const Document& form = drawing.print.form;
    const QString window = qgisWindowName(drawing.number);
    const bool olderLayout = form.description().fSchemaPath.contains("TEMPLATES/MP", Qt::CaseInsensitive);
    script << window + " = project.openEditor(definitions.Drawing("
           << Format("    kind=%d, caption=%s, width=%d, height=%d, tabName='%s',", static_cast<int>(kind),
                     pythonString(drawing.caption), drawing.width, drawing.height, tabName)
           << Format("    workPath=%s,", pythonString(drawing.print.WorkPath))
           << Format("    uiFolder=%s,", pythonString(drawingUiFolder()))
           << Format("    iconsFolder=%s,", pythonString(drawingIconsFolder()))
           << Format("    header=%s,", pythonHeader(GetLayoutHeader(form, drawing.caption)))
           << Format("    offersPreview=%s))", olderLayout ? "False" : "True")
           << Format("mapScale = %s.chooseScale()", window)
           << qgisSaveStatement(drawing.number, drawingPicturePath(drawing.print, drawing.caption), drawing.width,
                                drawing.height);
}

} // namespace

QString qgisWindowName(int drawingNumber) {
    return "w" + QString::number(drawingNumber);
}

QString qgisSaveStatement(int drawingNumber, const QString& path, int width, int height) {
    return Format("mapScale = %s.savePicture(%s, %d, %d)", qgisWindowName(drawingNumber), pythonString(path), width,
                  height);
}

QStringList qgisDrawingScript(const Drawing& drawing, bool createTables) {
    QStringList script = {qgisImports};
    if (createTables) {
        addParcelLayers(script, drawing);
        addTabFiles(script, drawing);
    }
    AddRepWndClass(script, drawing, drawing.kind, "ParcelsLine");
    return script;
}

QStringList qgisServitudeScript(const Drawing& drawing, const ServitudeScheme& scheme) {
    QStringList script = {qgisImports};
    AddQgisMemoryLayer(script, "tuchr", "Polygon", "Servitute");
    AddQgisMemoryLayer(script, "tnewp", "Point", "NewPoints");
    PointRegister points;
    const PlanGeometry areas = inPlane(drawing.parcels);
    for (const Parcel& area : areas.parcels) {
        AddQgisRegions(script, area, "tuchr");
        AddQgisPoints(script, points.take(area, PointSymbol::New), "tnewp");
    }
    script << "styles.styleRegions(tuchr, styles.RED)"
           << "styles.labelLayer(tuchr, 12, styles.RED)"
           << "styles.stylePoints(tnewp, styles.RED)"
           << "styles.labelLayer(tnewp, 8, styles.RED)";

    int k = 0;
    for (const BackgroundTable& table : scheme.styledTables) {
        ++k;
        script << Format("blayer%d = layers.addFileLayer(%s, 'backgroundTable%d')", k, pythonString(table.file), k)
               << Format("styles.styleBackground(blayer%d, %s, %s)", k, pythonColor(table.color),
                         pythonString(table.labelColumn.value_or("")));
    }
    script << "project.putOnTop(tnewp, tuchr)";

    AddRepWndClass(script, drawing, DrawingKind::Layout, "Servitute");
    if (scheme.hasSituation)
        script << Format("%s.saveSituation(%s, %d, %d, %d)", qgisWindowName(drawing.number),
                         pythonString(drawingPicturePath(drawing.print, ServitudeScheme::situationName)),
                         drawing.width2, drawing.height2, scheme.situationScale);
    return script;
}

} // namespace kivo
