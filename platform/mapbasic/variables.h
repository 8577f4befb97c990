#pragma once

#include "platform/mapbasic/mapinfo.h"

namespace kivo {

/// MapBasic variables are global to their MapInfo: these are released when the scope ends, however it ends.
class MapBasicVariables {
public:
    explicit MapBasicVariables(MapInfo& mapInfo) : mapInfo_(mapInfo) {}
    MapBasicVariables(MapInfo& mapInfo, const QString& objectName) : mapInfo_(mapInfo) { dim(objectName, "Object"); }
    ~MapBasicVariables() {
        for (const QString& name : names_)
            mapInfo_.miUndim(name);
    }
    MapBasicVariables(const MapBasicVariables&) = delete;
    MapBasicVariables& operator=(const MapBasicVariables&) = delete;

    /// `value` is a MapBasic expression.
    void dim(const QString& name, const QString& type, const QString& value = {}) {
        mapInfo_.miDim(name, type);
        names_ << name;
        if (!value.isEmpty())
            mapInfo_.miDo("%s = %s", name, value);
    }

private:
    MapInfo& mapInfo_;
    QStringList names_;
};

} // namespace kivo
