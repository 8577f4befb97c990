#pragma once

#include "framework/geometry/coordsys/coord_sys.h"

#include <QStringList>

#include <functional>

namespace kivo {

class TClassList;
class TgxProgress;
class TgxTrace;

enum class PointsOption { None, All, Listed };

struct ImportOptions {
    QString XMLName;
    QString OutputFile; ///< the folder
    /// The CoordSys clause of the tables.
    QString miCoordSys = "CoordSys NonEarth Units \"m\" Bounds (-10000000,-10000000) (10000000,10000000)";
    /// Realty objects of older extracts that lie outside get no geometry.
    TProjectionBounds bounds;
    bool chkBounds = false; ///< replace `bounds` by the document's extent
    bool ReversXY = false;  ///< older extracts have the easting in X
    bool WriteParcels = true;
    bool WriteBounds = true;
    bool WriteZones = true;
    bool WriteObj = false;
    bool WriteCenter = false;
    PointsOption IndPoints = PointsOption::None;
    QStringList arrCn; ///< the listed cadastral numbers
};

/// What a run reads from and reports to.
struct ImportContext {
    const TClassList& classifiers;
    TgxProgress& progress;
    TgxTrace& protocol;
    /// Takes a problem with a single record.
    std::function<void(const QString& line)> ReText;
};

struct ImportResult {
    QString error; ///< empty on success
    /// The number of the last quarter, fit for a file name.
    QString blockCn;
    TProjectionBounds bounds;
    /// The paths of the tables, without extension.
    QStringList tables;
    /// The objects that came without boundaries, and so have rows but nothing on the map.
    int withoutBoundaries = 0;
};

/// Turns one registry extract into thirteen MIF/MID tables and lists them in the result list. A missing file or one of
/// another kind is told in the result; unreadable XML, a failure to write and a cancel are raised. Only a run that
/// succeeds replaces the folder's tables.
ImportResult importExtract(const ImportOptions& options, const ImportContext& context);

/// The file that names the tables of the last run.
QString resultListPath();

} // namespace kivo
