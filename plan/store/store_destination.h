#pragma once

#include "framework/conversion/core/manager.h"
#include "framework/core/exchange.h"
#include "framework/geometry/tab/tab_table_writer.h"

#include <QHash>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <unordered_map>

namespace kivo::schema {
class TjzField;
class TjzTable;
} // namespace kivo::schema

/// Converted registry files into the local store (docs/store.md).
namespace kivo {

/// The fields of the storage dictionary's tables by the part number that their property "Part" holds, each looked up
/// once, and the fields that the destination found for a value's name; valid while the dictionary is.
class PartFields {
public:
    schema::TjzField* find(schema::TjzTable& table, int part);
    /// The destination's field for a value that names its field. A field once found stays the destination's answer
    /// for that name, so it is asked again only while it finds none.
    schema::TjzField* named(conversion::TgxXMLProcessDestination& destination, schema::TjzTable& table,
                            const conversion::TgxXMLProcessSessionItemValue& value);
    void clear() {
        found_.clear();
        named_.clear();
        byText_.clear();
    }

private:
    struct KeyHash {
        size_t operator()(const std::pair<const schema::TjzTable*, int>& key) const {
            return std::hash<const void*>()(key.first) * 31 + std::hash<int>()(key.second);
        }
    };
    std::unordered_map<std::pair<const schema::TjzTable*, int>, schema::TjzField*, KeyHash> found_;
    std::unordered_map<const schema::TjzTable*, QHash<QString, schema::TjzField*>> named_;
    // The same answers by where the name's text lies: the processes name their fields by kept texts. An entry holds
    // its text, so that no other can lie there while it is kept.
    struct TextHash {
        size_t operator()(const std::pair<const schema::TjzTable*, const void*>& key) const {
            return std::hash<const void*>()(key.first) * 31 + std::hash<const void*>()(key.second);
        }
    };
    std::unordered_map<std::pair<const schema::TjzTable*, const void*>, std::pair<QString, schema::TjzField*>, TextHash>
        byText_;
};

/// Writes a converted quarter as the store's readers open it: a table for each layer in the quarter's folder, the
/// points of its objects in "Точки.tab", the process's "conversion.inf" beside them, and the quarter's outline in
/// "Кварталы ЕГРЗ_BL.tab". The columns are the fields of the storage dictionary's tables. A quarter is replaced
/// whole, when the conversion ends, or not at all. The store's folder is the configuration's FileName.
class TgxStoreDestination : public conversion::TgxXMLProcessDestination {
public:
    static constexpr auto className = "TgxXMLProcessDestinationLocalStorage";

    explicit TgxStoreDestination(conversion::TgxConvertManager* manager);
    ~TgxStoreDestination() override;

    QString ClassName() const override { return className; }
    QString GetTitle() const override { return "Локальное хранилище"; }
    conversion::TgxXMLProcessDestinationType GetType() const override {
        return conversion::TgxXMLProcessDestinationType::ddtLocal;
    }

    void BeginTransaction() override;
    void RollbackTransaction() override;
    /// Writes the quarter; raises, leaving the store as it was, when that fails. With `holdExchange` the quarter is
    /// only written aside, and its exchange held for the caller to take.
    void CommitTransaction() override;
    bool CommitSession(conversion::TgxXMLProcessSessionItem& item, bool allowBatchCommit) override;
    Variant GetKey(int, const QString&) override { return ++lastKey_; }

    /// The quarter is written aside at the commit, and its exchange waits for takeHeld.
    bool holdExchange = false;
    /// The exchange of the quarter written aside at the last commit, not yet written; the caller writes and runs it, or
    /// abandons it. One not taken is abandoned with the next commit or the destination.
    std::optional<FileExchange> takeHeld();
    /// The quarter of the last commit.
    const QString& CommittedQuarter() const { return committed_; }
    /// The texts that the last commit cut to the width of their table's field, a line for each object and field.
    QStringList Warnings() const override { return warnings_; }

private:
    /// The quarter's table for a dictionary table, made with its columns when first asked for.
    TgxMapinfoTable& tableFor(schema::TjzTable& table);
    /// The dictionary's table and the quarter's table for an item's part, each looked up once a quarter.
    std::pair<schema::TjzTable*, TgxMapinfoTable*> tablesOf(const conversion::TgxXMLProcessSessionItem& item);
    void writeQuarter(const QString& folder);
    /// Writes the table of quarters with the quarter's new row at `path`.
    void writeQuarterTable(const QString& store, const QString& path) const;
    void discardTables();
    void abandonHeld();

    /// The quarter's tables by the dictionary's table names, each row set into its table as it comes; a table is
    /// given its file only at the commit, so nothing reaches the disk before it.
    std::map<QString, std::unique_ptr<TgxMapinfoTable>> tables_;
    PartFields fields_;
    std::unordered_map<int, std::pair<schema::TjzTable*, TgxMapinfoTable*>> tablesOfPart_;
    /// A dictionary's field in its quarter table: its column, found by name once a quarter; the width of a text
    /// column (0 for any other); whether it holds the object's cadastral number.
    struct Column {
        int index = -1;
        int width = 0;
        bool number = false;
    };
    std::unordered_map<const schema::TjzField*, Column> columnOfField_;
    QStringList shortened_; // by the rows set so far
    QStringList warnings_;
    QString quarter_;
    TgxGeometry outline_;
    int lastKey_ = 0;
    std::optional<FileExchange> held_;
    QString committed_;
};

/// Carries out a quarter's exchange that is written; raises, saying that it will be finished at the next opening,
/// when a rename fails.
void runExchange(const FileExchange& exchange, const QString& store, const QString& quarter);

/// A converted item as a row of the storage dictionary: the table's base name and the values by the fields' base names.
struct StorageRow {
    QString table;
    std::vector<std::pair<QString, Variant>> values;
};
/// The storage dictionary's table for a converted item; raises when the dictionary has none.
schema::TjzTable& storageTable(conversion::TgxXMLProcessDestination& destination,
                               const conversion::TgxXMLProcessSessionItem& item);
/// Gives each value of the item that the table has a field for.
void forEachStorageValue(conversion::TgxXMLProcessDestination& destination, conversion::TgxXMLProcessSessionItem& item,
                         schema::TjzTable& table, PartFields& fields,
                         const std::function<void(const schema::TjzField& field, const Variant& value)>& take);
/// Raises when the dictionary has no table for the item.
StorageRow storageRow(conversion::TgxXMLProcessDestination& destination, conversion::TgxXMLProcessSessionItem& item,
                      PartFields& fields);
/// The dictionary's tables that a quarter fills, each with its caption, the store's name for it.
std::vector<std::pair<QString, QString>> storageTables();

} // namespace kivo
