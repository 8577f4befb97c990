#pragma once

#include "framework/core/xml.h"

#include <functional>
#include <map>
#include <vector>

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

/// The store's folder, ending with "/": the process-wide setting "XMLSTORAGE_PATH", or else the one that the user
/// chose in the editor's settings. Empty when there is no store.
QString GetXMLStoragePath(const QString& chosenFolder);

// Both files are found in any letter case, and need not exist.
QString storageQuartersFile(const QString& folder);
QString storageLayerFile(const QString& folder, const QString& quarter, TgxRosreestrStorageLayer layer);

/// The MapInfo name of a quarter's layer table, such as "RR50_21_0100101Участки".
QString GetStorageTableAlias(const QString& quarter, TgxRosreestrStorageLayer layer);

enum class TgxRosreestrStorageItemState {
    sisUnknown,     ///< converted, and not yet looked for in the table of quarters
    sisLocalOnlyBL, ///< only in the table of quarters
    sisLocalNoBL,   ///< converted, but missing from the table of quarters
    sisLocal,       ///< both
};

struct TgxRosreestrStorageItem {
    QString KeyKadNum;
    TgxRosreestrStorageItemState State = TgxRosreestrStorageItemState::sisUnknown;

    bool operator==(const TgxRosreestrStorageItem&) const = default;
};

/// The quarters of one store.
class TgxRosreestrStorageManager {
public:
    /// Gives the cadastral number from the root element of a "conversion.inf".
    using KeyReader = std::function<QString(XmlNode)>;

    /// `processClasses` names the root elements that can be read; the descriptions of other converters are passed over.
    explicit TgxRosreestrStorageManager(QString folder, std::map<QString, KeyReader> processClasses = {});

    /// Raises when the folder is not set, or a description or the table of quarters cannot be read.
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
    std::map<QString, KeyReader> processClasses_;
    std::vector<TgxRosreestrStorageItem> items_;
    std::map<QString, size_t> positions_; // a region has tens of thousands of quarters
};

} // namespace kivo
