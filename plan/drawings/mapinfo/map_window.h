#pragma once

#include "framework/core/ui.h"
#include "plan/parcels/plan_geometry.h"
#include "platform/mapbasic/mapinfo.h"

#include <QSizeF>

namespace kivo {

/// MapInfo's colours have red in the high byte.
namespace mi_color {
constexpr int black = 0;
constexpr int blue = 0x0000FF;
constexpr int red = 0xFF0000;
} // namespace mi_color

/// MapInfo's symbol shapes of the points of a drawing: a new point is a dot in its colour, an existing one a black
/// ring, as the legends show them.
namespace mi_symbol {
constexpr int dot = 34;
constexpr int ring = 40;
} // namespace mi_symbol

// MapBasic expressions of styles.
QString MakePen(int width, int pattern, int color);
QString MakeSymbol(int shape, int color, int size);
QString MakeFont(const QString& name, int style, int size, int color, int background = -1);
/// No fill.
QString emptyBrush(int color = mi_color::black);

constexpr auto serifFont = "Times New Roman Cyr";
constexpr auto sansFont = "Arial Cyr";

/// A size in pixels at 72 an inch, as centimetres with two decimals.
QSizeF centimetres(int width, int height);

/// A map window of MapInfo. Names of tables and columns and the style expressions go into the statements as they are.
/// Measuring leaves the instance with metres, centimetres and the window's coordinate system.
class MiMapWindow {
public:
    MiMapWindow(MapInfo& mapInfo, int id) : mapInfo_(mapInfo), id_(id) {}
    static MiMapWindow open(MapInfo& mapInfo, const QString& table);
    static std::vector<MiMapWindow> all(MapInfo& mapInfo);
    /// A second window with the same layers.
    MiMapWindow clone() const;

    MapInfo& mapInfo() const { return mapInfo_; }
    int id() const { return id_; }
    QString title() const;

    /// Gives the window its size in centimetres and its title, and shows the whole of a layer.
    void arrange(QSizeF size, const QString& caption, const QString& layer);
    /// "Set Map Window <id> <clause>".
    void set(const QString& clause);

    void addLayer(const QString& table);
    /// Adds a layer whose objects keep their own styles.
    void addGraphicLayer(const QString& table);
    /// Overrides the styles of a layer with clauses such as "Pen PenOld".
    void setGlobalStyle(const QString& table, const QStringList& clauses);
    /// Shows regions as bare outlines.
    void setOutline(const QString& table, const QString& pen, const QString& brush = "BrushEmpty");
    void setLabels(const QString& table, const QString& font, const QString& column = "Number");

    int scale() const;
    TPointSimple centre() const;
    /// What the window shows.
    Extent extent() const;
    /// Also stores that rectangle, grown to hold `more`, in a declared object variable.
    Extent MiWindowRect(const QString& variable, const Extent& more = {});
    /// Zooms to the first standard scale at which the object takes less than 90 % of a picture of this size, and
    /// centres on it. Gives the scale's denominator; 0 when none fits.
    int MiFitScale(const QString& variable, QSizeF size);
    /// Saves the window as a BMP file, at the size that it has.
    void savePicture(const QString& path) const;
    /// Makes metres, centimetres and the window's coordinate system current.
    void useOwnUnits() const;

private:
    double mapperInfo(int code) const;
    QSizeF paperSize() const;

    MapInfo& mapInfo_;
    int id_;
};

// What a drawing adds to its window besides its own tables.

/// Puts the user's own maps under a drawing, whose window must be the front one. A ".wor" file gives the layers and
/// settings of its first map; a ".tab" file stands for every table of its folder. A missing file adds nothing.
void MiAddWorkspaceLayers(MiMapWindow& window, const QString& path, Ui& ui);

/// Adds to a drawing the quarters of the registry store in the folder `store` that the objects of `table` touch, the
/// number of the first one, and their parcels that the objects touch. `csClause` is the drawing's coordinate system.
/// Does nothing without a store, or when the GIS is not MapInfo.
void MiAddStoreQuarters(MiMapWindow& window, const QString& csClause, const QString& table, const QString& store,
                        Ui& ui);

/// Appends to their two tables the points of existing parcels that the new parcel of the same cadastral number has no
/// longer, and the boundary parts that led to them. Points are told apart by their numbers.
void writeVanishedPoints(MapInfo& mapInfo, const PlanGeometry& existing, const PlanGeometry& parcels);
/// Shows those of the two tables that are not empty.
void MiAddLiquidated(MiMapWindow& window);

} // namespace kivo
