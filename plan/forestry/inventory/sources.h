// The readers of a forest-inventory map: through the MapInfo layer, directly with OGR, and its text export.
#pragma once

#include "plan/forestry/inventory/units.h"

#include <QString>

#include <memory>

namespace kivo {
class MapInfo;
}

namespace kivo::forest {

/// The MapInfo that holds the document's maps when it runs and answers; null otherwise.
MapInfo* AttachRunningMapInfo();

/// The units of the layers inside the border table at `borderPath`, read in MapInfo by MapBasic: the border is the
/// union of its objects, put into its Gauss-Krüger zone when it is in degrees, and each layer is taken into that
/// plane too. What the source opens in MapInfo it closes again, and its copies lie in a folder of its own.
std::unique_ptr<TaxationUnitSource> mapInfoUnits(MapInfo& mapInfo, const QString& borderPath);

/// The same with OGR, GEOS and PROJ on the files themselves, for hosts that are no MapInfo.
std::unique_ptr<TaxationUnitSource> directUnits(const QString& borderPath);

/// The same through the axipy of the host's Python, in our standalone host.
std::unique_ptr<TaxationUnitSource> axipyUnits(const QString& borderPath);

/// The units of a text export of the inventory map: column titles in the first line, values separated by tabs, a
/// decimal comma read as a point; the area is the unit's own "Площадь". Every layer path gives the whole export.
std::unique_ptr<TaxationUnitSource> textExportUnits(const QString& exportPath);

} // namespace kivo::forest
