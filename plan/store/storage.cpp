#include "plan/store/storage.h"

#include "framework/core/errors.h"
#include "framework/core/files.h"
#include "framework/core/paths.h"
#include "framework/core/quoting.h"
#include "framework/core/settings.h"
#include "framework/core/text.h"
#include "framework/core/trace.h"
#include "platform/map/model/table_file.h"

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
        return gis::openTable(path);
    } catch (const EgxException& error) {
        throw EgxException("Ошибка при открытии таблица MapInfo.\n\n" + error.message());
    }
}

} // namespace

QString GetXMLStoragePath(const QString& chosenFolder) {
    const QString setting = Trim(V2S(gxSettings().GetValues({}, "XMLSTORAGE_PATH")));
    const QString folder = setting.isEmpty() ? Trim(chosenFolder) : setting;
    return folder.isEmpty() ? folder : AddSlash(resolvePath(folder), '/');
}

QString storageQuartersFile(const QString& folder) {
    return resolvePath(folder, "Кварталы ЕГРЗ_BL.tab");
}

QString storageLayerFile(const QString& folder, const QString& quarter, TgxRosreestrStorageLayer layer) {
    return resolvePath(joinPath(folder, fileKey(quarter)), layerName(layer) + ".tab");
}

QString GetStorageTableAlias(const QString& quarter, TgxRosreestrStorageLayer layer) {
    return mapBasicName("RR" + fileKey(quarter) + layerName(layer));
}

TgxRosreestrStorageManager::TgxRosreestrStorageManager(QString folder, std::map<QString, KeyReader> processClasses)
    : folder_(std::move(folder)), processClasses_(std::move(processClasses)) {}

void TgxRosreestrStorageManager::ReadLocalStorage() {
    items_.clear();
    positions_.clear();
    if (folder_.isEmpty())
        throw EgxException("Не настроенно хранилище XML");
    for (const QString& path : listFiles(folder_, ".inf", true))
        if (ExtractFileName(path) == "conversion.inf")
            readConversion(path);
    ReadBLTableState();
}

TgxRosreestrStorageItem* TgxRosreestrStorageManager::FindItemByKn(const QString& number) {
    const auto found = positions_.find(number);
    return found == positions_.end() ? nullptr : &items_[found->second];
}

void TgxRosreestrStorageManager::add(TgxRosreestrStorageItem item) {
    positions_.emplace(item.KeyKadNum, items_.size());
    items_.push_back(std::move(item));
}

void TgxRosreestrStorageManager::readConversion(const QString& path) {
    const XmlDocument description = XmlDocument::load(path);
    const auto process = std::ranges::find_if(
        processClasses_, [&](const auto& entry) { return EqualText(entry.first, description.root().name()); });
    if (process == processClasses_.end())
        return;
    const QString number = process->second(description.root());
    gxPrint(path + ' ' + number);
    const QString parcels =
        ExtractFilePath(path) + fileKey(number) + '_' + layerName(TgxRosreestrStorageLayer::slUch) + ".tab";
    if (FileExists(parcels))
        add({number, sisUnknown});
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
            add({number, sisLocalOnlyBL});
            gxPrint(Format("КН %s найден в BL но не найден в хранилище", number));
        } else if (item->State == sisUnknown) {
            item->State = sisLocal;
        }
    }
    for (TgxRosreestrStorageItem& item : items_) {
        if (item.State == sisUnknown) {
            item.State = sisLocalNoBL;
            gxPrint(Format("КН %s не найден в BL", item.KeyKadNum));
        }
    }
}

} // namespace kivo
