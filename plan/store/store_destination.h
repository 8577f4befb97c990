#pragma once

#include "framework/conversion/core/manager.h"

#include <map>

namespace kivo::schema {
class TjzField;
class TjzTable;
} // namespace kivo::schema

/// Converted registry files into the local store (docs/store.md).
namespace kivo {

/// The fields of the storage dictionary's tables by the part number that their property "Part" holds, each looked up
/// once; valid while the dictionary is.
class PartFields {
public:
    schema::TjzField* find(schema::TjzTable& table, int part);
    void clear() { found_.clear(); }

private:
    std::map<std::pair<const schema::TjzTable*, int>, schema::TjzField*> found_;
};

/// Writes a converted quarter as the store's readers open it: a table for each layer in the quarter's folder, the
/// points of its objects in "Точки.tab", the process's "conversion.inf" beside them, and the quarter's outline in
/// "Кварталы ЕГРЗ_BL.tab". The columns are the fields of the storage dictionary's tables. A quarter is replaced
/// whole, when the conversion ends, or not at all. The store's folder is the configuration's FileName.
class TgxStoreDestination : public conversion::TgxXMLProcessDestination {
public:
    static constexpr auto className = "TgxXMLProcessDestinationLocalStorage";

    explicit TgxStoreDestination(conversion::TgxConvertManager* manager) : TgxXMLProcessDestination(manager) {}

    QString ClassName() const override { return className; }
    QString GetTitle() const override { return "Локальное хранилище"; }
    conversion::TgxXMLProcessDestinationType GetType() const override {
        return conversion::TgxXMLProcessDestinationType::ddtLocal;
    }

    void BeginTransaction() override;
    void RollbackTransaction() override;
    /// Writes the quarter; raises, leaving the store as it was, when that fails.
    void CommitTransaction() override;
    bool CommitSession(conversion::TgxXMLProcessSessionItem& item, bool allowBatchCommit) override;
    Variant GetKey(int, const QString&) override { return ++lastKey_; }

private:
    struct Row {
        std::vector<std::pair<QString, Variant>> values; // by the fields' base names
        TgxGeometry geometry;
    };
    void writeQuarter(const QString& folder) const;
    void writeQuarterTable(const QString& store) const;

    std::map<QString, std::vector<Row>> rows_; // by the dictionary's table names
    PartFields fields_;
    QString quarter_;
    TgxGeometry outline_;
    int lastKey_ = 0;
};

/// A converted item as a row of the storage dictionary: the table's base name and the values by the fields' base names.
struct StorageRow {
    QString table;
    std::vector<std::pair<QString, Variant>> values;
};
/// Raises when the dictionary has no table for the item.
StorageRow storageRow(conversion::TgxXMLProcessDestination& destination, conversion::TgxXMLProcessSessionItem& item,
                      PartFields& fields);
/// The dictionary's tables that a quarter fills, each with its caption, the store's name for it.
std::vector<std::pair<QString, QString>> storageTables();

/// The store destination among the conversion's destinations.
void registerStoreDestination();

} // namespace kivo
