#include "plan/store/storage.h"

#include "framework/core/errors.h"
#include "framework/core/files.h"
#include "framework/core/paths.h"
#include "framework/core/quoting.h"
#include "framework/core/settings.h"
#include "framework/core/text.h"
#include "framework/core/trace.h"
#include "framework/database/connections.h"
#include "framework/geometry/tab/tab_encoding.h"
#include "framework/geometry/tab/tab_integrity.h"
#include "framework/schema/application/settings.h"
#include "framework/schema/objects/schema.h"
#include "platform/map/model/table_file.h"
#include "platform/mapbasic/mapinfo.h"

#include <QDir>

namespace kivo {

namespace {

using enum TgxRosreestrStorageItemState;

QString layerName(TgxRosreestrStorageLayer layer) {
    return RosreestrStorageLayerNames[static_cast<size_t>(layer)];
}

/// A number as it is spelt in file names. It has no slash or dot left, and so cannot lead out of the store.
QString fileKey(const QString& number) {
    return StrgPrep(number, '_');
}

std::shared_ptr<gis::Table> readTable(const QString& path) {
    if (!FileExists(path))
        throw EgxException("Таблица MapInfo не найдена.\n\n" + path);
    try {
        return gis::openTable(path); // refuses a table that it could not read whole
    } catch (const EmiDataSet&) {
        throw;
    } catch (const EgxException& error) {
        throw EgxException("Ошибка при открытии таблица MapInfo.\n\n" + error.message());
    }
}

} // namespace

namespace {

/// The store folder that the dictionary of the connection names; empty when there is no such dictionary or it names
/// none. A database that failed to open cannot say where its store is: that is told rather than passed over for
/// another folder.
QString connectionStoragePath(const db::TgxConnection* connection) {
    if (!connection || !connection->Schema())
        return {};
    if (!connection->LastError().isEmpty())
        throw EgxException("Путь к хранилищу XML не определён: словарь соединения по умолчанию не открылся.\n\n" +
                           connection->LastError());
    if (connection->Active() && connection->Loaded())
        return Trim(V2S(connection->Schema()->Settings().GetSettingValue("XMLSTORAGE_PATH")));
    return {};
}

} // namespace

QString GetXMLStoragePath(const QString& chosenFolder) {
    return GetXMLStoragePath(chosenFolder, db::gxDefaultConnection());
}

QString GetXMLStoragePath(const QString& chosenFolder, const db::TgxConnection* connection) {
    QString folder = Trim(V2S(gxSettings().GetValues({}, "XMLSTORAGE_PATH")));
    if (folder.isEmpty())
        folder = connectionStoragePath(connection);
    if (folder.isEmpty())
        folder = Trim(chosenFolder);
    return folder.isEmpty() ? folder : AddSlash(resolvePath(folder), '/');
}

QString storageQuartersFile(const QString& folder) {
    return resolvePath(folder, "Кварталы ЕГРЗ_BL.tab");
}

QString storageLayerFile(const QString& folder, const QString& quarter, TgxRosreestrStorageLayer layer) {
    return resolvePath(joinPath(folder, fileKey(quarter)), layerName(layer) + ".tab");
}

QString storageJournal(const QString& folder) {
    return joinPath(folder, ".exchange");
}

ExchangeOutcome finishStoreExchange(const QString& folder,
                                    const std::function<std::optional<bool>(const QString& condition)>& holds) {
    if (!DirectoryExists(folder))
        return ExchangeOutcome::none;
    const ExchangeOutcome outcome = finishExchange(storageJournal(folder), holds);
    if (outcome == ExchangeOutcome::waiting)
        return outcome; // what it staged is kept for it
    // A quarter written aside and never exchanged, the old copy of one exchanged, or a journal never put in place.
    const QDir store(folder);
    for (const QString& aside : store.entryList({".*.new", ".*.old", ".*.bl", ".table-*", ".kivo-*.tmp"},
                                                QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot))
        removePath(store.filePath(aside));
    finishTableExchange(storageQuartersFile(folder));
    return outcome;
}

QString GetStorageTableAlias(const QString& quarter, TgxRosreestrStorageLayer layer) {
    return mapBasicName("RR" + fileKey(quarter) + layerName(layer));
}

namespace {

/// Scans one folder; false once the scan is to stop. Hidden folders, where a conversion writes a quarter before it
/// takes its place, are not entered.
bool scanFolder(const QString& folder, const QString& mask, const std::function<bool(const QString&)>& found) {
    const QDir directory(folder);
    const QDir::SortFlags order = QDir::Name | QDir::IgnoreCase;
    bool going = true;
    for (const QString& file : directory.entryList({mask}, QDir::Files | QDir::Hidden | QDir::System, order))
        going = found(joinPath(folder, file)) && going;
    for (const QString& sub : directory.entryList(QDir::Dirs | QDir::NoDotAndDotDot, order)) {
        if (!going)
            return false;
        going = scanFolder(joinPath(folder, sub), mask, found);
    }
    return going;
}

/// The layer's table of a quarter: the name that the finder opens, or else the one that older stores have.
QString layerTable(const QString& folder, const QString& quarter, TgxRosreestrStorageLayer layer) {
    const QString table = storageLayerFile(folder, quarter, layer);
    if (FileExists(table))
        return table;
    const QString older =
        resolvePath(joinPath(folder, fileKey(quarter)), fileKey(quarter) + '_' + layerName(layer) + ".tab");
    return FileExists(older) ? older : table;
}

} // namespace

void gxScanTree(const QString& folder, const QString& mask, const std::function<bool(const QString&)>& found) {
    scanFolder(folder.isEmpty() ? QDir::currentPath() : normalPath(folder), mask, found);
}

TgxRosreestrStorageItem::TgxRosreestrStorageItem(std::unique_ptr<conversion::TgxFileProcess> process,
                                                 TgxRosreestrStorageItemState state, QString number)
    : LocalFileInfo(std::move(process)), State(state), KadNum(std::move(number)) {}

QString TgxRosreestrStorageItem::KeyKadNum() const {
    return LocalFileInfo ? LocalFileInfo->GetXmlInfo().KeyString : KadNum;
}

QString TgxRosreestrStorageItem::GetMapinfoQuery(TgxRosreestrStorageLayer layer) const {
    for (const auto& [of, name] : queries_)
        if (of == layer)
            return name;
    return {};
}

void TgxRosreestrStorageItem::SetMapinfoQuery(TgxRosreestrStorageLayer layer, const QString& name) {
    if (GetMapinfoQuery(layer).isEmpty())
        queries_.emplace_back(layer, name);
}

bool TgxRosreestrStorageItem::PrepareFind(MapInfo& mapInfo, const QString& storeFolder,
                                          TgxRosreestrStorageLayer layer) {
    const QString alias = GetStorageTableAlias(KeyKadNum(), layer);
    if (mapInfo.miIsTableOpen(alias)) {
        SetMapinfoQuery(layer, alias);
        return true;
    }
    const QString table = layerTable(storeFolder, KeyKadNum(), layer);
    if (!FileExists(table))
        return false;
    if (mapInfo.miTableExists(alias)) {
        SetMapinfoQuery(layer, alias);
        return false;
    }
    SetMapinfoQuery(layer, mapInfo.miOpenTable(table, alias));
    return true;
}

bool TgxRosreestrStorageItem::FindKadNum(MapInfo& mapInfo, const QString& number, TgxRosreestrStorageLayer layer,
                                         bool& hasGeometry) {
    hasGeometry = false;
    mapInfo.miDo("select * from %s where %s=%s into RRFindKadNum noselect", mapBasicName(GetMapinfoQuery(layer)),
                 storageNumberColumn, mapBasicString(number));
    if (mapInfo.miTableRowCount("RRFindKadNum") == 0)
        return false;
    hasGeometry = !mapInfo.miEval("RRFindKadNum.Obj").isEmpty();
    return true;
}

bool TgxRosreestrStorageItem::OpenMapinfoKadNum(MapInfo& mapInfo, const QString& number, TgxRosreestrStorageLayer layer,
                                                const QString& alias) {
    const QString table = mapBasicName(alias);
    mapInfo.miDo("select * from %s where %s=%s into %s noselect", mapBasicName(GetMapinfoQuery(layer)),
                 storageNumberColumn, mapBasicString(number), table);
    return mapInfo.miTableRowCount(table) > 0;
}

TgxRosreestrStorageManager::TgxRosreestrStorageManager(QString folder) : folder_(std::move(folder)) {}

void TgxRosreestrStorageManager::ReadLocalStorage() {
    items_.clear();
    positions_.clear();
    if (folder_.isEmpty())
        throw EgxException("Не настроенно хранилище XML");
    finishStoreExchange(folder_);
    gxScanTree(folder_, "*.inf", [&](const QString& path) {
        if (ExtractFileName(path) == "conversion.inf")
            readConversion(path);
        return true;
    });
    ReadBLTableState();
}

TgxRosreestrStorageItem* TgxRosreestrStorageManager::FindItemByKn(const QString& number) {
    const auto found = positions_.find(number);
    return found == positions_.end() ? nullptr : &items_[found->second];
}

void TgxRosreestrStorageManager::add(TgxRosreestrStorageItem item) {
    positions_.emplace(item.KeyKadNum(), items_.size());
    items_.push_back(std::move(item));
}

void TgxRosreestrStorageManager::readConversion(const QString& path) {
    std::unique_ptr<conversion::TgxFileProcess> process;
    try {
        const XmlDocument description = XmlDocument::load(path);
        const conversion::TgxXMLProcessClass* processClass =
            conversion::gxXMLProcessInfoManager().ClassByName(description.root().name());
        if (!processClass)
            return;
        process = processClass->Create(nullptr);
        process->ReadXML(description.root(), TgxXMLWriteMode::wmAttrubute);
    } catch (const std::exception& error) {
        // One broken description is no reason to lose the rest of the store.
        gxPrint(path + ' ' + errorText(error));
        return;
    }
    const QString number = process->GetXmlInfo().KeyString;
    gxPrint(path + ' ' + number);
    const QString folder = ExtractFilePath(path);
    QString parcels = resolvePath(folder, layerName(TgxRosreestrStorageLayer::slUch) + ".tab");
    if (!FileExists(parcels))
        parcels = resolvePath(folder, fileKey(number) + '_' + layerName(TgxRosreestrStorageLayer::slUch) + ".tab");
    if (FileExists(parcels))
        add({std::move(process), sisUnknown});
    else
        gxPrint("Не найдена таблица " + parcels);
}

void TgxRosreestrStorageManager::ReadBLTableState() {
    const QString path = storageQuartersFile(folder_);
    const auto quarters = readTable(path);
    const auto column = quarters->findColumn(storageNumberColumn);
    if (!column)
        throw EgxException(Format("В таблице \"%s\" нет колонки \"%s\".", path, storageNumberColumn));
    for (const gis::Row& row : quarters->rows()) {
        const QString number = V2S(row.values[*column]);
        if (TgxRosreestrStorageItem* item = FindItemByKn(number); !item) {
            add({nullptr, sisLocalOnlyBL, number});
            gxPrint(Format("КН %s найден в BL но не найден в хранилище", number));
        } else if (item->State == sisUnknown) {
            item->State = sisLocal;
        }
    }
    for (TgxRosreestrStorageItem& item : items_) {
        if (item.State == sisUnknown) {
            item.State = sisLocalNoBL;
            gxPrint(Format("КН %s не найден в BL", item.KeyKadNum()));
        }
    }
}

} // namespace kivo
