#pragma once

#include "framework/core/xml.h"
#include "plan/parcels/point.h"

namespace kivo {

/// A ring or line of a registry extract.
struct RegistryRing {
    struct Point {
        TPointSimple at; ///< easting first, as in the GIS
        int number = 0;  ///< 0 when the extract gives none
    };
    QString cadastralNumber; ///< of the object that it bounds
    std::vector<Point> points;
};

/// Every ring of an extract of either family, in document order. Points without coordinates are passed over.
std::vector<RegistryRing> readRegistryRings(XmlNode extract);

} // namespace kivo
