#pragma once

#include "framework/conversion/core/process.h"
#include "framework/core/exchange.h"
#include "framework/core/xml.h"

#include <functional>
#include <map>
#include <memory>
#include <vector>

namespace kivo::db {
class TgxConnection;
}

/// The local store of registry data: a table of quarters, and a folder of MapInfo tables for each (docs/store.md).
namespace kivo {

enum class TgxRosreestrStorageLayer { slKvartal, slUch, slSubUch, slOKS, slZone, slBorder, slOMS };

/// The layers' table names, in the order of the enumeration.
constexpr const char* RosreestrStorageLayerNames[] = {"Кварталы", "Участки", "Подучастки", "Объекты",
                                                      "Зоны",     "Границы", "Точки_ОМС"};
/// The column of every table of the store that holds the cadastral number.
constexpr auto storageNumberColumn = "Кадастровый_номер";
/// The MapInfo name of the table of quarters.
constexpr auto storageQuartersAlias = "Кварталы_ЕГРЗ_BL";

/// The store's folder, ending with "/": the process-wide setting "XMLSTORAGE_PATH", or else the setting of that name
/// in the dictionary of the default connection, or else the one that the user chose in the editor's settings. Empty
/// when there is no store; raises when the default connection was given a database that is not open.
QString GetXMLStoragePath(const QString& chosenFolder);
/// The same, with the dictionary of that connection (none: no dictionary) in place of the default connection's.
QString GetXMLStoragePath(const QString& chosenFolder, const db::TgxConnection* connection);

// Both files are found in any letter case, and need not exist.
QString storageQuartersFile(const QString& folder);
QString storageLayerFile(const QString& folder, const QString& quarter, TgxRosreestrStorageLayer layer);

/// The journal of the store's exchange of a quarter: the quarter's folder and its row of the table of quarters.
QString storageJournal(const QString& folder);
/// Finishes or gives up the exchange of a quarter that a sudden end interrupted (see finishExchange; `holds` answers
/// whether the database took the conversion the exchange waits for), and removes what an unfinished conversion left
/// aside. Every opening of the store calls it first.
ExchangeOutcome finishStoreExchange(const QString& folder,
                                    const std::function<std::optional<bool>(const QString& condition)>& holds = {});

/// The MapInfo name of a quarter's layer table, such as "RR50_21_0100101Участки".
QString GetStorageTableAlias(const QString& quarter, TgxRosreestrStorageLayer layer);

/// Calls `found` with every file below `folder` whose name matches `mask` ("*.inf"): the files of a folder before its
/// sub-folders, each list in any letter case's order. Once `found` answers false, the files of the current folder are
/// still given and no further folder is entered.
void gxScanTree(const QString& folder, const QString& mask, const std::function<bool(const QString&)>& found);

class MapInfo;

enum class TgxRosreestrStorageItemState {
    sisUnknown,     ///< converted, and not yet looked for in the table of quarters
    sisLocalOnlyBL, ///< only in the table of quarters
    sisLocalNoBL,   ///< converted, but missing from the table of quarters
    sisLocal,       ///< both
};

/// A quarter of the store: converted, listed in the table of quarters, or both.
class TgxRosreestrStorageItem {
public:
    TgxRosreestrStorageItem(std::unique_ptr<conversion::TgxFileProcess> process, TgxRosreestrStorageItemState state,
                            QString number = {});

    /// The key of the converted file, or the number of a quarter known only from the table of quarters.
    QString KeyKadNum() const;

    /// The first name given to a layer's table; empty when there is none.
    QString GetMapinfoQuery(TgxRosreestrStorageLayer layer) const;
    void SetMapinfoQuery(TgxRosreestrStorageLayer layer, const QString& name);
    /// Opens the quarter's layer table in MapInfo; false when it has none, or a table of that name is another's.
    bool PrepareFind(MapInfo& mapInfo, const QString& storeFolder, TgxRosreestrStorageLayer layer);
    /// Whether the layer has an object of that number, and whether the object has geometry.
    bool FindKadNum(MapInfo& mapInfo, const QString& number, TgxRosreestrStorageLayer layer, bool& hasGeometry);
    /// Selects the layer's objects of that number into the table `alias`; false when there are none.
    bool OpenMapinfoKadNum(MapInfo& mapInfo, const QString& number, TgxRosreestrStorageLayer layer,
                           const QString& alias);

    /// The process read from the quarter's "conversion.inf"; null for a quarter only in the table of quarters.
    std::unique_ptr<conversion::TgxFileProcess> LocalFileInfo;
    TgxRosreestrStorageItemState State;
    QString KadNum;

private:
    std::vector<std::pair<TgxRosreestrStorageLayer, QString>> queries_;
};

/// The quarters of one store.
class TgxRosreestrStorageManager {
public:
    /// A "conversion.inf" is read by the registered process of its root element's name; others are passed over.
    explicit TgxRosreestrStorageManager(QString folder);

    /// Raises when the folder is not set, or the table of quarters cannot be read. A description that cannot be read
    /// is passed over with a trace line.
    void ReadLocalStorage();

    const QString& LocalPath() const { return folder_; }
    const std::vector<TgxRosreestrStorageItem>& ItemList() const { return items_; }
    /// The first item with exactly this number, or nullptr.
    TgxRosreestrStorageItem* FindItemByKn(const QString& number);

private:
    void readConversion(const QString& path);
    void ReadBLTableState();
    void add(TgxRosreestrStorageItem item);

    QString folder_;
    std::vector<TgxRosreestrStorageItem> items_;
    std::map<QString, size_t> positions_; // a region has tens of thousands of quarters
};

} // namespace kivo
