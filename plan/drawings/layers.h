#pragma once

#include "plan/drawings/drawing.h"

#include <QSet>

#include <map>
#include <vector>

/// The one walk over a document's geometry for all drawings; each GIS supplies a LayerWriter.
namespace kivo {

/// A boundary part.
struct DrawnLine {
    TPointSimple from;
    TPointSimple to;
    bool isNew = false;
    bool isUnderground = false; ///< of an underground contour
};

struct DrawnPoint {
    int id = 0; ///< counts the points of one register from 1
    QString number;
    TPointSimple at;
    PointSymbol symbol = PointSymbol::New;
};

std::vector<DrawnLine> boundaryLines(const Parcel& parcel);
/// The sides of the rings that end in a liquidated point.
std::vector<DrawnLine> liquidatedLines(const Parcel& parcel);

/// The points already written, so that one shared by several rings or parcels is drawn once.
/// A new one goes with every new set of layers.
class PointRegister {
public:
    /// With `dropsPrefix` the numbers lose the letter of new points.
    explicit PointRegister(bool dropsPrefix = false) : dropsPrefix_(dropsPrefix) {}

    /// Registers and gives the parcel's points of this symbol (of any, without one), but for those that lie within a
    /// centimetre of a registered one on both axes.
    std::vector<DrawnPoint> take(const Parcel& parcel, std::optional<PointSymbol> symbol);

private:
    bool holds(TPointSimple point) const;

    bool dropsPrefix_;
    std::multimap<std::pair<qint64, qint64>, TPointSimple> aPoints; // by square metre
};

/// The parcel's cadastral number, else its designation.
QString regionName(const Parcel& parcel);
/// Its label on a map, by the object's type: ":123", ":ЗУ2", ":123/чзу1". `position` counts from 1.
QString parcelLabel(const Parcel& parcel, int position, const EditorSettings& settings);
/// POLYGON, or MULTIPOLYGON for several contours, with two decimals.
QString regionWkt(const Parcel& parcel);
/// A copy in metres: the degrees of a geographic geometry become zone coordinates.
PlanGeometry inPlane(const PlanGeometry& geometry);

enum class DrawingLayer {
    Quarters,
    ParcelLines,
    ParcelRegions,
    NewPoints,
    OldPoints,
    LiquidatedPoints,
    LiquidatedLines,
    Stations,       ///< of the survey network, on the geodetic scheme
    ExistingParcels ///< the registered land parcels around a building, on its location scheme
};

/// Puts objects into the layers of one GIS. It is never given an empty list.
class LayerWriter {
public:
    virtual ~LayerWriter() = default;
    virtual void addLines(DrawingLayer layer, const std::vector<DrawnLine>& lines) = 0;
    virtual void addPoints(DrawingLayer layer, const std::vector<DrawnPoint>& points) = 0;
    /// `position` counts the parcels of the geometry from 1.
    virtual void addRegion(DrawingLayer layer, const Parcel& parcel, int position) = 0;
};

/// Each parcel's boundary parts, region, old points and new points. With `allPointsOld` every point goes to OldPoints.
void writeParcels(const PlanGeometry& parcels, PointRegister& points, LayerWriter& writer, bool allPointsOld = false);
void writeQuarters(const PlanGeometry& quarters, LayerWriter& writer);
/// The registered land parcels among the existing objects, for the location scheme of a building.
void writeExistingParcels(const PlanGeometry& existing, LayerWriter& writer);
/// The stations of the survey network that a boundary plan lists among its source data, numbered by their names, at
/// their easting and northing. Rows without both coordinates are passed over.
std::vector<DrawnPoint> geodeticStations(const Document& form);
/// The same for a GIS that draws the geometry in a plane of its own (`inPlane`): none for a geometry in degrees, as the
/// stations' plane is then unknown.
std::vector<DrawnPoint> geodeticStations(const Drawing& drawing);
/// The parcels' extent with that of the stations, which the geodetic scheme frames together: the scheme ties the
/// survey to the network.
Extent geodeticFrame(const PlanGeometry& parcels, const std::vector<DrawnPoint>& stations);

/// The liquidated points and boundary parts of the existing parcels; of points with one number only the first.
void writeLiquidated(const PlanGeometry& existing, PointRegister& points, LayerWriter& writer);

// A drawing's objects as Python lists, one object a line.

/// Of (x1, y1, x2, y2, style); style 1 is a new boundary part, 2 an existing one, 3 a side of an underground contour.
QString pythonList(const std::vector<DrawnLine>& lines);
/// Of (identifier, number, x, y).
QString pythonList(const std::vector<DrawnPoint>& points);
/// A ring's points as [(x, y), ...].
QString pythonRing(const EntitySpatial& ring);

} // namespace kivo
