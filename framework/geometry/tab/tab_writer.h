#pragma once

#include "framework/geometry/coordsys/coord_sys.h"

#include <QStringList>

#include <functional>
#include <vector>

class OGREnvelope;
class OGRFeature;
class OGRFeatureDefn;

namespace kivo {

/// Bounds that hold the extent and make TAB's integer grid fall on whole centimetres (for degrees, 1e-7 or finer).
TProjectionBounds exactTabBounds(const OGREnvelope& extent, bool geographic);

/// Writes a TAB table in CP1251 with exact bounds. `fill` is given an empty feature for each of the `rowCount` rows;
/// `extent` must hold all their geometry. The `indexed` columns get an attribute index. An older table of that name
/// survives a failure to write.
void writeTabFile(const QString& path, const OGRFeatureDefn& columns, const CoordSys& coordSys,
                  const OGREnvelope& extent, size_t rowCount,
                  const std::function<void(size_t row, OGRFeature& feature)>& fill, const QStringList& indexed = {});

/// The same for rows that are already made; their geometry widens `extent`. `written` is told of each row.
void writeTabFeatures(const QString& path, const OGRFeatureDefn& columns, const CoordSys& coordSys, OGREnvelope extent,
                      std::vector<std::unique_ptr<OGRFeature>> features, const QStringList& indexed = {},
                      const std::function<void(size_t row)>& written = {});

/// Told of each row read and written: `done` of `total` steps, two for each row. It may raise, which ends the
/// conversion and leaves no new table.
using RowProgress = std::function<void(qint64 done, qint64 total)>;

/// Converts a MIF/MID pair, keeping Cyrillic column names, styles and centimetres, whatever bounds the MIF declares.
void convertMifToTab(const QString& mifPath, const QString& tabPath, const RowProgress& progress = {});

} // namespace kivo
