#pragma once

#include "framework/conversion/core/manager.h"
#include "framework/core/errors.h"
#include "framework/core/files.h"
#include "framework/core/paths.h"
#include "framework/core/text.h"
#include "plan/store/storage.h"
#include "plan/store/store_destination.h"
#include "platform/map/model/table_file.h"
#include "tests/support/environment.h"

#include <QDirIterator>

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>

namespace kivo::test {

using MakeDestination = std::unique_ptr<conversion::TgxXMLProcessDestination> (*)(conversion::TgxConvertManager*);

/// Converts a file into the destination that `make` creates, its FileName `target`; false when the conversion did
/// not end, with the message in `error`. With `cancelAtBuildings` the user cancels once the buildings are reached.
inline bool convertInto(MakeDestination make, const QString& file, const QString& target, QString& error,
                        bool cancelAtBuildings = false) {
    using namespace kivo::conversion;
    TgxConvertManager manager;
    manager.Intialize(productPath("XSDSchemes"), productPath("XSDSchemes"));
    manager.addDestination(make(&manager));
    manager.ActiveDestination->Config().FileName = target;
    bool buildings = false;
    if (cancelAtBuildings)
        manager.OnStatusProcedure = [&](const QString& text, qint64, TgxStatusType type, bool& cancel) {
            buildings = buildings || text.startsWith("Обработка здания");
            cancel = buildings && type == TgxStatusType::stSetPos;
        };
    manager.SetFilename(file);
    try {
        manager.UpdateInfo(true);
        if (!manager.CheckProcess(error))
            return false;
        return manager.Convert();
    } catch (const std::exception& failure) {
        error = errorText(failure);
        return false;
    }
}

/// How many rows each of the store's tables of the quarter holds, by the dictionary's table name.
inline std::map<QString, int> storeCounts(const QString& store, const QString& quarter) {
    std::map<QString, int> counts;
    const QString folder = ExtractFilePath(storageLayerFile(store, quarter, TgxRosreestrStorageLayer::slUch));
    for (const auto& [table, caption] : storageTables())
        if (const QString file = joinPath(folder, caption + ".tab"); FileExists(file))
            counts[table] = int(gis::openTable(file)->rows().size());
    return counts;
}

/// The same counts, as the database's own client gives them.
using Counter = std::function<int(const QString& sql)>;
inline std::map<QString, int> databaseCounts(const Counter& count, const QString& quarter) {
    std::map<QString, int> counts;
    for (const auto& [table, caption] : storageTables())
        counts[table] = count(Format("SELECT COUNT(*) FROM %s WHERE QUARTER_NUMBER = '%s'", table, quarter));
    return counts;
}

/// The registry's real plan of territory with the address of its first parcel made `length` characters long, as real
/// plans hold notes of several hundred; all of them are characters of CP1251.
struct LongAddress {
    QByteArray plan;
    QString parcel;
    QString address;
};
inline LongAddress longAddress(int length) {
    QByteArray plan = readFile(agencyPath("extracts/extract_cadastral_plan_territory.xml"));
    const qsizetype record = plan.indexOf("<land_record>"), end = plan.indexOf("</land_record>", record);
    const qsizetype number = plan.indexOf("<cad_number>", record) + qsizetype(strlen("<cad_number>"));
    const qsizetype from = plan.indexOf("<readable_address>", record) + qsizetype(strlen("<readable_address>"));
    const qsizetype to = plan.indexOf("</readable_address>", from);
    EXPECT_TRUE(record >= 0 && to > from && to < end);
    const QString sentence = "Местоположение установлено относительно ориентира, расположенного за пределами "
                             "участка; ориентир — жилой дом № 5, участок находится примерно в 120 м от ориентира по "
                             "направлению на северо-восток. ";
    const QString address = sentence.repeated(length / int(sentence.size()) + 1).left(length);
    LongAddress made{{}, QString::fromUtf8(plan.mid(number, plan.indexOf("</cad_number>", number) - number)), address};
    made.plan = plan.replace(from, to - from, address.toUtf8());
    return made;
}

} // namespace kivo::test
