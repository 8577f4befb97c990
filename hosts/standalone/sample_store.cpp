// Writes a small invented registry store around the sample parcels: sample_store <sample parcels> <store's folder>.
#include "framework/core/errors.h"
#include "framework/core/files.h"
#include "framework/core/paths.h"
#include "plan/store/storage.h"
#include "platform/map/model/table_file.h"

#include <iostream>

using namespace kivo;
using enum TgxRosreestrStorageLayer;

namespace {

constexpr QPointF origin(2193400, 486200);
const QString home = "50:12:0100304";
const QString east = "50:12:0100305";
const QString north = "50:12:0100306";

/// Metres east and north of the origin. The eastern side of the two new parcels is also that of their quarter.
const struct {
    QString quarter;
    TgxRosreestrStorageLayer layer;
    const char* suffix;
    QVector<QPointF> outline;
} objects[] = {
    {home,
     slKvartal,
     "",
     {{-30, -40}, {-20, 180}, {228, 190}, {222.83, 132.28}, {218.49, 78.42}, {210, 20.57}, {205, -30}}},
    {home, slUch, ":109", {{170, 15}, {209, 16.5}, {206, -20}, {167, -22}}},
    {home, slUch, ":110", {{188, 127.6}, {191, 170}, {220, 174}, {218, 131.95}}},
    {east,
     slKvartal,
     "",
     {{205, -30}, {210, 20.57}, {218.49, 78.42}, {222.83, 132.28}, {228, 190}, {340, 195}, {325, -25}}},
    {east, slUch, ":11", {{210, 20.57}, {218.49, 78.42}, {222.83, 132.28}, {262, 135}, {252, 24}}},
    {east, slUch, ":12", {{252, 24}, {262, 135}, {305, 138}, {296, 28}}},
    {east, slZone, "-6.1", {{212, 60}, {212, 70}, {330, 76}, {330, 66}}},
    {north, slKvartal, "", {{-20, 180}, {-12, 300}, {348, 310}, {340, 195}, {228, 190}}},
    {north, slUch, ":1", {{170, 200}, {173, 250}, {215, 253}, {212, 202}}},
};

void writeStore(const QString& samples, const QString& folder) {
    const auto sample = gis::openTable(samples);
    std::map<QString, gis::Table> tables;
    const auto add = [&](const QString& path, const QString& number, const gis::Geometry& outline) {
        const std::vector<gis::Column> columns{{storageNumberColumn, gis::Column::Type::Text, 40}};
        tables.try_emplace(path, QString(), columns, sample->coordSys()).first->second.append({{number}, outline});
    };
    for (const gis::Row& row : sample->rows()) {
        if (const QString number = V2S(row.values[0]); !number.isEmpty())
            add(storageLayerFile(folder, home, slUch), number, row.geometry);
    }
    for (const auto& object : objects) {
        const gis::Geometry outline = gis::Geometry::region({QPolygonF(object.outline).translated(origin)});
        add(storageLayerFile(folder, object.quarter, object.layer), object.quarter + object.suffix, outline);
        if (object.layer == slKvartal)
            add(storageQuartersFile(folder), object.quarter, outline);
    }

    // A store may span several zones, so its table of quarters is in degrees.
    const CoordSys degrees = CoordSys::fromClause("CoordSys Earth Projection 1, 104");
    for (const auto& [path, table] : tables) {
        ForceDirectories(ExtractFilePath(path));
        gis::saveTableAs(table, path, path == storageQuartersFile(folder) ? degrees : table.coordSys());
    }
}

} // namespace

int main(int argc, char* argv[]) try {
    if (argc != 3)
        return 2;
    writeStore(argv[1], argv[2]);
} catch (const std::exception& error) {
    std::cerr << error.what() << '\n';
    return 1;
}
