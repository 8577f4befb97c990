#pragma once

#include "plan/parcels/plan_geometry.h"
#include "plan/print/context.h"

#include <array>

/// One drawing of a printed document, and the small routines that every GIS needs to make it.
namespace kivo {

/// Selects the layers. The numbers are also the codes of the legends.
enum class DrawingKind {
    Layout = 0,         ///< the layout scheme of parcels
    Overview = 1,       ///< parcels among their cadastral quarters
    Parcels = 2,        ///< boundaries and numbered points
    Geodetic = 3,       ///< the same with the geodetic base
    ObjectGeodetic = 4, ///< this and the next two belong to technical plans
    ObjectLocation = 5,
    ObjectOutline = 6,
};

/// What a GIS is asked to draw. The work folder and `print.DelPrefix` are set, and there is at least one parcel.
struct Drawing {
    TObjPrint& print;
    const PlanGeometry& parcels;
    const PlanGeometry& existing; ///< empty when the form has none
    const PlanGeometry& quarters; ///< likewise
    QString caption;              ///< the title of the map window and the base name of its files
    DrawingKind kind = DrawingKind::Parcels;
    bool createTables = true; ///< false: an earlier drawing of this print has left its layers in the GIS
    int number = 0;           ///< counts the drawings of this print from 1
    int width = 0;            ///< pixels, 72 to the inch
    int height = 0;
    int width2 = 0; ///< of a servitude's situation picture
    int height2 = 0;
    XmlNode legend; ///< for GetLegendColor; may be null

    /// Only the two overview kinds show quarters.
    bool showsQuarters() const;
    /// A plan that specifies parcels also shows the points and boundary parts that cease to exist.
    bool showsLiquidated() const;
    /// The location scheme of a building shows it among the registered land parcels.
    bool showsExistingParcels() const;
    /// The clause of the settings when they override the plan's own; empty when the plan's is unknown.
    QString coordSysClause() const;
};

/// The denominators among which a drawing's scale is chosen.
constexpr std::array<int, 16> standardScales = {100,   200,   250,   500,   1000,   2000,   2500,   5000,
                                                10000, 15000, 25000, 50000, 100000, 200000, 500000, 1000000};
constexpr double pointsPerCentimetre = 28.35;

/// Pixels as centimetres with two decimals.
double pixelsToCentimetres(int pixels);
/// Turns a Windows colour value into a MapInfo one, and back.
int SwapRedBlue(int color);
/// ":123" for "86:10:0101001:123" when the settings ask for short numbers.
QString ShortCadNumber(const QString& number, const EditorSettings& settings);

/// The folders of the drawing windows' forms and of their tool icons, each ending with "/".
QString drawingUiFolder();
QString drawingIconsFolder();

/// The lines of a text file; nothing, after telling the user, when it cannot be read.
std::optional<QStringList> readOrTell(Ui& ui, const QString& path);

/// "<work folder><title>.bmp".
QString drawingPicturePath(const TObjPrint& print, const QString& title);

/// The size at which a drawing is saved again: centimetres for MapInfo, otherwise pixels.
struct DrawingSize {
    double width = 0;
    double height = 0;
};
/// "<work folder><title>.dim".
QString sideFilePath(const TObjPrint& print, const QString& title);
/// On failure tells the user and gives false.
bool writeSideFile(TObjPrint& print, const QString& title, DrawingSize size);

} // namespace kivo
