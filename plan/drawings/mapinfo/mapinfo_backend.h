#pragma once

#include "plan/drawings/backend.h"
#include "plan/drawings/mapinfo/map_window.h"

namespace kivo {

class MiTableWriter;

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

} // namespace kivo
