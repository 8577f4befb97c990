#pragma once

#include "framework/geometry/coordsys/coord_sys.h"
#include "plan/drawings/backend.h"
#include "plan/drawings/layers.h"
#include "plan/drawings/mapinfo/map_window.h"
#include "platform/mapbasic/mapinfo.h"

namespace kivo {

/// Drawings made by MapBasic statements, for MapInfo and GeoMedia.
class MapInfoBackend : public DrawingBackend {
public:
    using DrawingBackend::DrawingBackend;

    /// Starts a fresh report instance unless the document's own MapInfo draws; false when the user keeps the old one.
    bool begin() override;
    void finish() override;
    DrawingResult draw(const Drawing& drawing) override;
    DrawingResult drawServitude(const Drawing& drawing) override;
    std::vector<DrawingWindow> windows() override;
    bool saveAgain(const DrawingWindow& window, DrawingSize size) override;
    double pointsPerUnit() const override { return pointsPerCentimetre; }
    /// The instance in which this print draws.
    MapInfo& mapInfo();

private:
    bool usesReportInstance() const;

    std::map<int, int> scales_; ///< as printed, by window
    /// Whether the tables that this print has made hold lines or regions; nothing before it has made any.
    std::optional<bool> tablesHoldPolylines_;
};

/// Opens the map window of an ordinary drawing at a standard scale and saves it. Without `createTables` it shows the
/// tables that an earlier drawing has left open.
DrawingResult drawParcelMap(MapInfo& mapInfo, const Drawing& drawing, bool createTables);

/// Opens and saves the map of a servitude over the document's background tables, and for most forms a second one of
/// its surroundings.
DrawingResult drawServitudeMap(MapInfo& mapInfo, const Drawing& drawing);

/// Saves the window as "<work folder><name>.bmp" with the side file of `size`, in centimetres. Gives the picture's
/// path; empty when the side file could not be written.
QString MiSaveWindowPicture(TObjPrint& print, const MiMapWindow& window, const QString& name, QSizeF size);

/// Writes "MiVrKivo.ini" and hands the finished drawings over to the MapBasic application that reads it; `routine` is
/// what that application does with them, unless they are only to be opened for editing.
void RunMapBasicApp(TObjPrint& print, MapInfo& mapInfo, bool isExternal, MapBasicApplication routine = {});

/// The tables of MapInfo drawings, in the work folder.
namespace mi_table {
constexpr auto quarters = "КадастровыеКварталы";
constexpr auto boundaries = "ГраницыУчастков";
constexpr auto objects = "КонтураОбъектов";
constexpr auto contours = "КонтураОтдельные";
constexpr auto liquidatedParts = "ЛиквЧастиГраниц";
constexpr auto newPoints = "НовыеТочки";
constexpr auto oldPoints = "СтарыеТочки";
constexpr auto liquidatedPoints = "ЛиквТочки";
constexpr auto geodeticBase = "Полигонометрия";
constexpr auto existingParcels = "УчасткиГКН";
constexpr auto servitude = "Сервитут";
} // namespace mi_table

/// Makes and fills tables in the drawing's coordinate system, which becomes the current one. The caller has declared
/// the object O1 and those of PenNew, PenOld, PenG, PenUG, SymbolNew, SymbolOld and SymbolGGS that its objects need.
class MiTableWriter : public LayerWriter {
public:
    MiTableWriter(MapInfo& mapInfo, const Drawing& drawing);

    const CoordSys& coordSys() const { return coordSys_; }
    /// Replaces the table with an empty one.
    void create(const QString& table);

    void MiInsertLines(const std::vector<DrawnLine>& lines, const QString& table);
    void MiInsertPoints(const std::vector<DrawnPoint>& points, const QString& table);
    /// One row for the whole parcel: its contours combined, less their holes.
    void MiInsertRegions(const Parcel& parcel, const QString& table, int id, const QString& label);
    /// One row for the whole parcel: every ring as a line.
    void MiInsertPolylines(const Parcel& parcel, const QString& table, int id, const QString& label);
    /// The points of the boundary plan's geodetic base; rows without both coordinates are passed over.
    void insertGeodeticBase();

    void addLines(DrawingLayer layer, const std::vector<DrawnLine>& lines) override;
    void addPoints(DrawingLayer layer, const std::vector<DrawnPoint>& points) override;
    void addRegion(DrawingLayer layer, const Parcel& parcel, int position) override;

private:
    void insertContours(const Parcel& parcel);
    void insertStations(const std::vector<DrawnPoint>& stations);
    void insertO2(const QString& table, int id, const QString& label);

    MapInfo& mi_;
    const Drawing& drawing_;
    const CoordSys coordSys_;
};

/// Buildings and constructions are drawn as lines, since their contours overlap and need not be closed.
bool drawsPolylines(DrawingKind kind);

} // namespace kivo
