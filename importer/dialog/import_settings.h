#pragma once

#include "framework/geometry/coordsys/coord_sys.h"

#include <QStringList>

namespace kivo {

/// The "CoordSys" clause of a plan in metres.
QString nonEarthClause(const TProjectionBounds& bounds, int decimals = 2);

/// All that the import dialog shows, and remembers between its uses. The members are named as the file's keys.
struct ImportSettings {
    QString XMLText; ///< the extract
    QString MiText;  ///< the output folder
    TProjectionBounds bounds{0, 0, 10'000'000, 10'000'000};
    QString ProjText = nonEarthClause(bounds, 0);
    bool chkObj = false;
    bool chkBounds = false; ///< take the bounds from the extract
    bool chkParcel = true;
    bool chkBound = true;
    bool chkZone = true;
    bool chkCenter = false;
    bool chkPacket = false; ///< all files below the extract's folder; not remembered
    int cmbWriteStyle = 1;  ///< only carried along
    int cmbPoints = 0;      ///< none, those of all parcels, those of the parcels in txtCn
    QStringList txtCn;

    static ImportSettings load();
    void save() const;
};

} // namespace kivo
