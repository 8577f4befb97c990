#pragma once

#include "plan/store/store_destination.h"

#include <memory>
#include <optional>

namespace kivo::db {
class Connection;
}

namespace kivo {

/// Writes converted quarters into a database: SQLite or PostgreSQL, through the connection string that the
/// configuration's FileName holds. Each table of the storage dictionary gets its fields as columns and three of ours:
/// "ID", the row's key, which the points of an object name as theirs; "QUARTER_NUMBER", the quarter the row came with;
/// and "GEOMETRY_WKT", the row's outline as well-known text. Missing tables are made, their texts unbounded; a
/// bounded text column of an older table is widened when a row holds a longer text. Values are bound, never put into
/// the SQL. A quarter converted again replaces its earlier rows; one transaction a file: all of it or none.
class TgxDatabaseDestination : public conversion::TgxXMLProcessDestination {
public:
    static constexpr auto className = "TgxXMLProcessDestinationDatabase";

    explicit TgxDatabaseDestination(conversion::TgxConvertManager* manager);
    ~TgxDatabaseDestination() override;

    QString ClassName() const override { return className; }
    QString GetTitle() const override { return "База данных"; }
    conversion::TgxXMLProcessDestinationType GetType() const override {
        return conversion::TgxXMLProcessDestinationType::ddtSQL;
    }

    void BeginTransaction() override;
    void RollbackTransaction() override;
    /// Replaces the quarter's rows; raises, leaving the database as it was, when that fails. With `holdCommit` the
    /// transaction is left open for commitHeld or rollbackHeld.
    void CommitTransaction() override;
    bool CommitSession(conversion::TgxXMLProcessSessionItem& item, bool allowBatchCommit) override;
    /// Keys go on from the largest that the database holds when a file takes its first; a file whose keys another
    /// conversion took meanwhile is refused at its commit.
    Variant GetKey(int, const QString&) override;

    bool holdCommit = false;
    /// What the database holds once the held transaction is committed, as databaseHolds reads it; empty when no
    /// transaction is held.
    const QString& Held() const { return held_; }
    void commitHeld();
    /// Nothing of the held transaction is written.
    void rollbackHeld();

    /// A converted item as it is inserted: the table's base name, the values by the fields' base names.
    struct Row {
        QString table;
        std::vector<std::pair<QString, Variant>> values;
        qint64 key = 0;
        QString geometry;
    };

private:
    void open();

    std::unique_ptr<db::Connection> connection_;
    std::vector<Row> rows_;
    PartFields fields_;
    QString quarter_;
    qint64 lastKey_ = 0;
    /// The first key given to the file being converted; none before its first.
    std::optional<qint64> firstKey_;
    qint64 quarterKey_ = 0;
    QString held_;
};

/// Whether the database of the connection string holds what a held transaction's `Held` described; nullopt when that
/// cannot be told, as when the database does not open.
std::optional<bool> databaseHolds(const QString& connectionString, const QString& condition);

} // namespace kivo
