#pragma once

#include "framework/geometry/coordsys/coord_sys.h"
#include "plan/drawings/layers.h"
#include "platform/mapbasic/mapinfo.h"

/// The tables of MapInfo drawings, in the work folder.
namespace kivo {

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
