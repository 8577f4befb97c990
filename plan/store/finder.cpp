#include "plan/store/finder.h"

#include "framework/core/files.h"
#include "framework/core/quoting.h"
#include "framework/core/ui.h"
#include "platform/mapbasic/mapinfo.h"

namespace kivo {

TgxRosreestrStorageFinder::TgxRosreestrStorageFinder(MapInfo& mapInfo, const QString& folder, Ui& ui)
    : StorageManager(folder), mapInfo_(mapInfo), ui_(ui) {}

bool TgxRosreestrStorageFinder::Find(const QString& sourceTable, const QString& resultSuffix,
                                     const TgxRosreestrStorageLayers& layers) {
    FindInfo = {};
    const QString& folder = StorageManager.LocalPath();
    const QString quarters = open(storageQuartersFile(folder), storageQuartersAlias);
    if (quarters.isEmpty()) {
        ui_.Note("Не найден файл кварталов хранилища Росреестра");
        return false;
    }
    const QString source = mapBasicName(sourceTable);
    findQuarters(quarters, source);

    bool found = false;
    for (const QString& number : FindInfo.Kvartals) {
        TgxRosreestrStorageFinderKvInfo& quarter = FindInfo.FinderKvartals.emplace_back();
        quarter.KadNum = number;
        for (const TgxRosreestrStorageLayer layer : layers) {
            const QString alias = GetStorageTableAlias(number, layer);
            const QString table = open(storageLayerFile(folder, number, layer), alias);
            const QString query = mapBasicName(alias + resultSuffix);
            if (!table.isEmpty() && selectIntersecting(table, source, query))
                quarter.Tables.push_back({layer, query});
        }
        found = found || !quarter.Tables.empty();
    }
    return found;
}

/// The name of the file's table; empty when there is no such file. An open table is known by its file and not by the
/// alias, which may still belong to a store that was chosen earlier.
QString TgxRosreestrStorageFinder::open(const QString& path, const QString& alias) {
    QString table = mapInfo_.miFindTableByPath(path);
    if (table.isEmpty() && FileExists(path)) {
        table = mapInfo_.miOpenTable(path, alias);
        mapInfo_.miDo("Pack Table %s  Graphic Data", table);
    }
    return table;
}

bool TgxRosreestrStorageFinder::selectIntersecting(const QString& table, const QString& source, const QString& query) {
    mapInfo_.miCloseTable(query);
    mapInfo_.miDo("select * from %s, %s where %s.obj Intersects %s.obj into %s noselect", table, source, table, source,
                  query);
    return mapInfo_.miTableRowCount(query) > 0;
}

void TgxRosreestrStorageFinder::findQuarters(const QString& quarters, const QString& source) {
    if (!selectIntersecting(quarters, source, "TempStorageFinder"))
        return;
    while (!mapInfo_.miEvalBool("eot(TempStorageFinder)")) {
        FindInfo.Kvartals << mapInfo_.miEval("TempStorageFinder.%s", storageNumberColumn);
        mapInfo_.miDo("Fetch next from TempStorageFinder");
    }
    FindInfo.Kvartals.removeDuplicates();
}

} // namespace kivo
