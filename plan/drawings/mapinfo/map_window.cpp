#include "plan/drawings/mapinfo/map_window.h"

#include "framework/core/quoting.h"
#include "plan/drawings/drawing.h"

namespace kivo {

namespace {

enum WindowInfo { Name = 1, Type = 3, Width = 4, Height = 5, CloneStatement = 15 };
enum MapperInfo { MetresInCentimetre = 2, CentreX, CentreY, MinX, MinY, MaxX, MaxY };
enum ObjectGeography { Left = 1, Bottom, Right, Top };

constexpr int mapWindowType = 1;
constexpr int firstEnhancedVersion = 1250;
constexpr double largestShare = 0.9;

MiMapWindow frontWindow(MapInfo& mapInfo) {
    const int id = mapInfo.miEvalInt("FrontWindow()");
    // A docked window cannot be sized, and enhanced rendering saves a picture at another scale.
    mapInfo.miDo("Set Window %d Floating", id);
    if (mapInfo.miEvalInt("SystemInfo(%d)", 3) >= firstEnhancedVersion)
        mapInfo.miDo("Set Window %d Enhanced Off", id);
    return {mapInfo, id};
}

} // namespace

QString MakePen(int width, int pattern, int color) {
    return Format("MakePen(%d, %d, %d)", width, pattern, color);
}

QString MakeSymbol(int shape, int color, int size) {
    return Format("MakeSymbol(%d, %d, %d)", shape, color, size);
}

QString MakeFont(const QString& name, int style, int size, int color, int background) {
    return Format("MakeFont(%s, %d, %d, %d, %d)", mapBasicString(name), style, size, color, background);
}

QString emptyBrush(int color) {
    return Format("MakeBrush(%d, %d, %d)", 1, color, -1);
}

QSizeF centimetres(int width, int height) {
    return {pixelsToCentimetres(width), pixelsToCentimetres(height)};
}

MiMapWindow MiMapWindow::open(MapInfo& mapInfo, const QString& table) {
    mapInfo.miDo("Map From %s", table);
    return frontWindow(mapInfo);
}

std::vector<MiMapWindow> MiMapWindow::all(MapInfo& mapInfo) {
    std::vector<MiMapWindow> windows;
    for (int i = 1, count = mapInfo.miEvalInt("NumWindows()"); i <= count; ++i) {
        const int id = mapInfo.miEvalInt("WindowId(%d)", i);
        if (mapInfo.miEvalInt("WindowInfo(%d, %d)", id, int(Type)) == mapWindowType)
            windows.emplace_back(mapInfo, id);
    }
    return windows;
}

QString MiMapWindow::title() const {
    return mapInfo_.miEval("WindowInfo(%d, %d)", id_, int(Name));
}

MiMapWindow MiMapWindow::clone() const {
    mapInfo_.miDo("Run Command  WindowInfo(%d, %d)", id_, int(CloneStatement));
    return frontWindow(mapInfo_);
}

void MiMapWindow::arrange(QSizeF size, const QString& caption, const QString& layer) {
    // A drawing is found by its title, so the window of an earlier print must go.
    for (const MiMapWindow& other : all(mapInfo_)) {
        if (other.id_ != id_ && other.title() == caption)
            mapInfo_.miDo("Close Window %d", other.id_);
    }
    mapInfo_.miDo(R"(Set Window %d Width %.2f Units "cm" Height %.2f Units "cm")", id_, size.width(), size.height());
    mapInfo_.miDo("Set Window %d Title %s", id_, mapBasicString(caption));
    set("Zoom Entire Layer " + layer);
}

void MiMapWindow::set(const QString& clause) {
    mapInfo_.miDo("Set Map Window %d %s", id_, clause);
}

void MiMapWindow::addLayer(const QString& table) {
    mapInfo_.miDo("Add Map Window %d Layer %s", id_, table);
}

void MiMapWindow::addGraphicLayer(const QString& table) {
    addLayer(table);
    set(Format("Layer %s Display Graphic", table));
}

void MiMapWindow::setGlobalStyle(const QString& table, const QStringList& clauses) {
    set(Format("Layer %s Display Global", table));
    for (const QString& clause : clauses)
        set(Format("Layer %s Global %s", table, clause));
}

void MiMapWindow::setOutline(const QString& table, const QString& pen, const QString& brush) {
    setGlobalStyle(table, {"Brush " + brush, "Pen " + pen});
}

void MiMapWindow::setLabels(const QString& table, const QString& font, const QString& column) {
    set(Format("Layer %s Label Line Simple Position Above Right Font %s With %s Visibility On Auto On Overlap On "
               "Offset 3",
               table, font, column));
}

void MiMapWindow::useOwnUnits() const {
    mapInfo_.miDo("Set CoordSys Window %d", id_);
    mapInfo_.miDo(R"(Set Distance Units "m")");
    mapInfo_.miDo(R"(Set Paper Units "cm")");
}

double MiMapWindow::mapperInfo(int code) const {
    return mapInfo_.miEvalDbl("MapperInfo(%d,%d)", id_, code);
}

QSizeF MiMapWindow::paperSize() const {
    mapInfo_.miDo(R"(Set Paper Units "cm")");
    return {mapInfo_.miEvalDbl("WindowInfo(%d, %d)", id_, int(Width)),
            mapInfo_.miEvalDbl("WindowInfo(%d, %d)", id_, int(Height))};
}

int MiMapWindow::scale() const {
    useOwnUnits();
    return qRound(mapperInfo(MetresInCentimetre) * 100);
}

TPointSimple MiMapWindow::centre() const {
    useOwnUnits();
    return {mapperInfo(CentreX), mapperInfo(CentreY)};
}

Extent MiMapWindow::extent() const {
    useOwnUnits();
    return {mapperInfo(MinX), mapperInfo(MinY), mapperInfo(MaxX), mapperInfo(MaxY)};
}

Extent MiMapWindow::MiWindowRect(const QString& variable, const Extent& more) {
    Extent shown = extent();
    if (!more.isEmpty())
        shown.add(more);
    mapInfo_.miDo("Create Rect Into Variable %s (%.8f,%.8f)(%.8f,%.8f)", variable, shown.minX, shown.minY, shown.maxX,
                  shown.maxY);
    return shown;
}

int MiMapWindow::MiFitScale(const QString& variable, QSizeF size) {
    useOwnUnits();
    const auto edge = [&](ObjectGeography code) {
        return mapInfo_.miEvalDbl("ObjectGeography(%s,%d)", variable, int(code));
    };
    const Extent object{edge(Left), edge(Bottom), edge(Right), edge(Top)};
    // The window may not have taken the size that it was given.
    const QSizeF actual = paperSize();
    const double neededWidth = (object.maxX - object.minX) / largestShare * actual.width() / size.width();
    const double neededHeight = (object.maxY - object.minY) / largestShare * actual.height() / size.height();

    set("Redraw Off");
    int chosen = 0;
    for (const int scale : standardScales) {
        set(Format(R"(Scale 1 Units "mm" For %.6f Units "mm")", double(scale)));
        if (const Extent shown = extent();
            shown.maxX - shown.minX > neededWidth && shown.maxY - shown.minY > neededHeight) {
            chosen = scale;
            break;
        }
    }
    set(Format("Center (%.8f,%.8f)", (object.minX + object.maxX) / 2, (object.minY + object.maxY) / 2));
    set("Redraw On");
    return chosen;
}

void MiMapWindow::savePicture(const QString& path) const {
    const QSizeF size = paperSize();
    const QString save = Format(R"(Save Window %d As %s Width %.2f Units "cm" Height %.2f Units "cm" Type "BMP")", id_,
                                mapBasicString(path), size.width(), size.height());
    mapInfo_.miDo("Run Command %s", mapBasicString(save));
}

} // namespace kivo
