#pragma once

#include "plan/store/storage.h"

#include <QStringList>

#include <set>

namespace kivo {

class MapInfo;
class Ui;

using TgxRosreestrStorageLayers = std::set<TgxRosreestrStorageLayer>;

struct TgxRosreestrStorageFinderKvTableInfo {
    TgxRosreestrStorageLayer TableType;
    /// An open query table. It is a join, so an object has a row for each source object that it meets.
    QString TableQueryName;
};

struct TgxRosreestrStorageFinderKvInfo {
    QString KadNum;
    std::vector<TgxRosreestrStorageFinderKvTableInfo> Tables; ///< those that are not empty, in layer order
};

struct TgxRosreestrStorageFinderInfo {
    QStringList Kvartals; ///< the quarters that the source objects meet, each once
    std::vector<TgxRosreestrStorageFinderKvInfo> FinderKvartals;
};

/// Finds the objects of the store that meet the objects of a MapInfo table.
class TgxRosreestrStorageFinder {
public:
    /// `folder` comes from GetXMLStoragePath.
    TgxRosreestrStorageFinder(MapInfo& mapInfo, const QString& folder, Ui& ui);

    /// Reads the store; raises when there is none.
    void Intitalize() { StorageManager.ReadLocalStorage(); }
    /// Fills FindInfo; true when some layer has such objects. A query is named after its table, followed by
    /// `resultSuffix`. The store's tables and the queries stay open.
    bool Find(const QString& sourceTable, const QString& resultSuffix, const TgxRosreestrStorageLayers& layers);

    TgxRosreestrStorageManager StorageManager;
    TgxRosreestrStorageFinderInfo FindInfo;

private:
    QString open(const QString& path, const QString& alias);
    bool selectIntersecting(const QString& table, const QString& source, const QString& query);
    void findQuarters(const QString& quarters, const QString& source);

    MapInfo& mapInfo_;
    Ui& ui_;
};

} // namespace kivo
