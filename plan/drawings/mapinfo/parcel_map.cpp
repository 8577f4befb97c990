#include "plan/drawings/mapinfo/mapinfo_backend.h"

#include "framework/core/paths.h"
#include "framework/core/trace.h"
#include "plan/drawings/printing.h"
#include "plan/store/storage.h"
#include "platform/mapbasic/variables.h"

namespace kivo {

namespace {

using namespace mi_color;
using namespace mi_table;

void declareStyles(MapBasicVariables& variables, const Drawing& drawing) {
    const int newPointColor = SwapRedBlue(drawing.print.form.settings.colorNewPoints);
    gxPrint(Format("Цвет новых %d", newPointColor));
    variables.dim("BrushEmpty", "Brush", emptyBrush());
    variables.dim("PenEmpty", "Pen", MakePen(2, 1, black));
    variables.dim("PenQuart", "Pen", MakePen(2, 2, blue));
    variables.dim("PenNew", "Pen", MakePen(2, 2, red));
    variables.dim("PenOld", "Pen", MakePen(2, 2, black));
    variables.dim("PenG", "Pen", MakePen(2, 2, red));
    variables.dim("PenUG", "Pen", MakePen(2, 21, red));
    variables.dim("SymbolNew", "Symbol", MakeSymbol(mi_symbol::dot, newPointColor, 4));
    variables.dim("SymbolOld", "Symbol", MakeSymbol(mi_symbol::ring, black, 4));
    variables.dim("SymbolGGS", "Symbol", MakeSymbol(37, black, 8));
    variables.dim("FontNew", "Font", MakeFont(serifFont, 0, 8, GetLegendColor(drawing.legend, "FontNew", red)));
    variables.dim("FontOld", "Font", MakeFont(serifFont, 0, 8, black));
    variables.dim("FontUchGKN", "Font", MakeFont(serifFont, 0, 10, black));
    variables.dim("FontParcel", "Font", MakeFont(sansFont, 0, 12, red));
    variables.dim("FontQuartal", "Font", MakeFont(sansFont, 0, 12, blue));
    variables.dim("O1", "Object");
    variables.dim("Orect", "Object");
}

/// Everything that any drawing of this print may show.
void writeTables(MapInfo& mapInfo, MiTableWriter& writer, const Drawing& drawing) {
    if (!drawing.quarters.parcels.empty()) {
        writer.create(quarters);
        writeQuarters(drawing.quarters, writer);
    }
    for (const char* table :
         {boundaries, objects, contours, liquidatedParts, newPoints, oldPoints, liquidatedPoints, geodeticBase})
        writer.create(table);
    PointRegister points(drawing.print.DelPrefix);
    writeParcels(drawing.parcels, points, writer,
                 drawing.kind == DrawingKind::ObjectGeodetic || drawing.kind == DrawingKind::ObjectOutline);
    writer.insertGeodeticBase();
    if (drawing.showsLiquidated())
        writeVanishedPoints(mapInfo, drawing.existing, drawing.parcels);
}

QString workspacePath(const Document& form) {
    const QString xsdPath = form.ControlByControlName(newParcelsControl)->graphic.WorkSet;
    const QString path = xsdPath.isEmpty() ? QString() : form.GetValueByXSDPath(xsdPath);
    return path.isEmpty() ? path : resolvePath(joinPath(form.workFolder(), path));
}

void addOutlines(MiMapWindow& window, const QString& table, const QString& pen, const QString& font) {
    window.addLayer(table);
    window.setOutline(table, pen);
    window.setLabels(table, font);
}

void addPoints(MiMapWindow& window, const QString& table, const QString& font, const QString& column = "Number") {
    window.addGraphicLayer(table);
    window.setLabels(table, font, column);
}

void addPointLayers(MiMapWindow& window, DrawingKind kind) {
    if (kind == DrawingKind::ObjectOutline) {
        // All points look alike here, also when the tables come from a drawing that sorted them.
        addPoints(window, newPoints, "FontOld");
        window.setGlobalStyle(newPoints, {"Symbol SymbolOld"});
        addPoints(window, oldPoints, "FontOld");
    } else if (kind == DrawingKind::Layout || kind == DrawingKind::Parcels || kind == DrawingKind::Geodetic) {
        if (window.mapInfo().miTableRowCount(contours) > 0)
            addOutlines(window, contours, "PenEmpty", "FontParcel");
        addPoints(window, newPoints, "FontNew");
        addPoints(window, oldPoints, "FontOld");
        if (kind == DrawingKind::Geodetic)
            addPoints(window, geodeticBase, "FontOld", "Nпп");
    }
}

} // namespace

DrawingResult drawParcelMap(MapInfo& mapInfo, const Drawing& drawing, bool createTables) {
    TObjPrint& print = drawing.print;
    mapInfo.miDo("Set ProgressBars Off");
    MapBasicVariables variables(mapInfo);
    declareStyles(variables, drawing);
    MiTableWriter writer(mapInfo, drawing);
    gxPrint(createTables ? "Таблиц еще нет" : "Таблицы уже открыты");
    if (createTables)
        writeTables(mapInfo, writer, drawing);

    const QSizeF size = centimetres(drawing.width, drawing.height);
    MiMapWindow window = MiMapWindow::open(mapInfo, objects);
    MiAddWorkspaceLayers(window, workspacePath(print.form), print.ui);
    window.arrange(size, drawing.caption, objects);
    if (drawing.showsQuarters()) {
        addOutlines(window, quarters, "PenQuart", "FontQuartal");
        window.set("Zoom Entire");
    }
    if (drawing.kind == DrawingKind::Parcels && drawing.showsLiquidated())
        MiAddLiquidated(window);
    if (drawing.showsExistingParcels()) {
        writer.create(existingParcels);
        writeExistingParcels(drawing.existing, writer);
    }
    // The geodetic scheme ties the survey to the network, so it frames the stations too.
    const Extent stations =
        drawing.kind == DrawingKind::Geodetic ? geodeticFrame({}, geodeticStations(print.form)) : Extent();
    window.MiWindowRect("Orect", stations);
    const int scale = window.MiFitScale("Orect", size);

    if (drawing.showsExistingParcels())
        addOutlines(window, existingParcels, "PenOld", "FontUchGKN");
    window.setOutline(objects, "PenEmpty");
    window.setLabels(objects, "FontParcel");
    window.addGraphicLayer(boundaries);
    addPointLayers(window, drawing.kind);
    MiAddStoreQuarters(window, writer.coordSys().text(), objects, GetXMLStoragePath(print.form.settings.XMLStoragePath),
                       print.ui);
    return {scale, window.id(), MiSaveWindowPicture(print, window, drawing.caption, size)};
}

} // namespace kivo
