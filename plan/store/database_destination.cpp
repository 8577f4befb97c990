#include "plan/store/database_destination.h"

#include "framework/conversion/core/parts.h"
#include "framework/core/errors.h"
#include "framework/core/quoting.h"
#include "framework/core/text.h"
#include "framework/database/connection.h"
#include "framework/database/ddl.h"
#include "framework/geometry/model/geometry_text.h"
#include "framework/geometry/model/geometry_tools.h"
#include "framework/schema/objects/fields.h"
#include "framework/schema/objects/schema.h"
#include "framework/schema/objects/tables.h"
#include "plan/store/storage.h"
#include "plan/store/store_destination.h"

#include <QDateTime>
#include <QSqlQuery>

#include <algorithm>
#include <map>
#include <ranges>
#include <set>

namespace kivo {
namespace {

using namespace kivo::conversion;

constexpr auto keyColumn = "ID";
constexpr auto quarterColumn = "QUARTER_NUMBER";
constexpr auto geometryColumn = "GEOMETRY_WKT";

QVariant bound(const Variant& value) {
    switch (value.type()) {
    case VarType::Boolean:
        return int(V2I64(value));
    case VarType::Integer:
    case VarType::Int64:
        return qlonglong(V2I64(value));
    case VarType::Double:
    case VarType::Currency:
        return V2D(value);
    case VarType::Date:
        return value.get<QDateTime>()->toString(Qt::ISODate);
    default:
        return value.isNothing() ? QVariant() : QVariant(V2S(value));
    }
}

/// A field's column. The registry bounds no text (an address note may run to a thousand characters), so a text
/// field takes any length here, whatever width the dictionary gives it for the store's tables.
QString databaseColumn(const schema::TjzField& field, db::Dbms dbms) {
    if (field.DataType() != schema::TjzFieldDataType::fdString)
        return db::columnDefinition(field, dbms);
    return db::physicalName(field.GetBaseName()) + " text" + (field.Allownull() ? "" : " NOT NULL");
}

/// The dictionary's table as the database has it: its fields and our three columns.
QString createStatement(const schema::TjzTable& table, db::Dbms dbms) {
    QStringList columns;
    for (int index = 0; index < table.Fields().GetCount(); ++index)
        if (const auto* field = static_cast<const schema::TjzField*>(table.Fields().GetItem(index)))
            columns << databaseColumn(*field, dbms);
    columns << Format("%s bigint", QString(keyColumn)) << Format("%s text", QString(quarterColumn))
            << Format("%s text", QString(geometryColumn));
    return Format("CREATE TABLE %s (%s)", db::physicalName(table.GetBaseName()), columns.join(", "));
}

bool hasTable(db::Connection& connection, const QString& name) {
    return connection.database().tables().contains(name, Qt::CaseInsensitive);
}

/// The length of a text as PostgreSQL counts it, in characters.
qsizetype serverLength(const QString& text) {
    return text.size() - std::count_if(text.begin(), text.end(), [](QChar c) { return c.isLowSurrogate(); });
}

/// The object of a row as the user knows it: its table in the store and its cadastral number.
QString rowObject(const TgxDatabaseDestination::Row& row) {
    QString caption = row.table, number;
    for (const auto& [table, tableCaption] : storageTables())
        if (table == row.table)
            caption = tableCaption;
    for (const auto& [column, value] : row.values)
        if (column == storageNumberColumn)
            number = V2S(value);
    return Format("%s, %s", caption, number.isEmpty() ? QString("без кадастрового номера") : number);
}

/// Widens the bounded text columns of a table that an earlier version made (`varchar(254)`) where a row holds a
/// longer text, so that the row is kept whole; the others are left as they are. SQLite bounds no text.
void widenTexts(db::Connection& connection, const QString& physical, const QString& table,
                const std::vector<TgxDatabaseDestination::Row>& rows) {
    if (connection.dbms() != db::Dbms::PostgreSQL)
        return;
    QSqlQuery bounded =
        connection.select("SELECT column_name, character_maximum_length FROM information_schema.columns "
                          "WHERE table_schema = current_schema() AND table_name = ? AND data_type = "
                          "'character varying' AND character_maximum_length IS NOT NULL",
                          {db::foldedName(physical)});
    std::map<QString, qint64> bounds; // by the column's name as the server keeps it
    while (bounded.next())
        bounds[bounded.value(0).toString()] = bounded.value(1).toLongLong();
    if (bounds.empty())
        return;
    const qint64 least = std::ranges::min(bounds | std::views::values);
    std::set<QString> widened;
    for (const TgxDatabaseDestination::Row& row : rows) {
        if (row.table != table)
            continue;
        for (const auto& [column, value] : row.values) {
            const QString* text = value.get<QString>();
            if (!text || text->size() <= least)
                continue;
            const QString name = db::foldedName(db::physicalName(column));
            const auto bound = bounds.find(name);
            if (bound == bounds.end() || serverLength(*text) <= bound->second || !widened.insert(name).second)
                continue;
            try {
                connection.exec(Format("ALTER TABLE %s ALTER COLUMN %s TYPE text", physical, quotedText(name, '"')));
            } catch (const EgxException& error) {
                throw EgxCommonException(Format("%s: текст поля «%s» длиннее %d знаков, которые вмещает столбец "
                                                "%s, а расширить столбец не удалось.\n\n%s",
                                                rowObject(row), column, bound->second, physical, error.message()));
            }
        }
    }
}

/// The largest key of the store's tables that the database holds; 0 when it holds none.
qint64 largestKey(db::Connection& connection) {
    qint64 largest = 0;
    for (const auto& [name, caption] : storageTables()) {
        const QString physical = db::physicalName(name);
        if (!hasTable(connection, physical))
            continue; // made in the transaction that writes its first rows
        QSqlQuery found = connection.select(Format("SELECT MAX(%s) FROM %s", QString(keyColumn), physical));
        if (found.next())
            largest = std::max(largest, qint64(found.value(0).toLongLong()));
    }
    return largest;
}

/// PostgreSQL: waits until no one else writes into the store's tables, and keeps others from writing in them until
/// the commit. A quarter that another conversion is writing is then replaced once that one has committed, instead of
/// its rows staying beside these (a DELETE does not see rows committed after it began). SQLite writes one at a time.
void holdTables(db::Connection& connection) {
    if (connection.dbms() != db::Dbms::PostgreSQL)
        return;
    QStringList tables; // always in one order, so that two conversions never wait for each other
    for (const auto& [name, caption] : storageTables())
        if (const QString physical = db::physicalName(name); hasTable(connection, physical))
            tables << physical;
    if (!tables.isEmpty())
        connection.exec(Format("LOCK TABLE %s IN SHARE ROW EXCLUSIVE MODE", tables.join(", ")));
}

} // namespace

TgxDatabaseDestination::TgxDatabaseDestination(TgxConvertManager* manager) : TgxXMLProcessDestination(manager) {}

TgxDatabaseDestination::~TgxDatabaseDestination() {
    try {
        rollbackHeld();
    } catch (const EgxException&) {
        // the server drops an open transaction with the connection
    }
}

void TgxDatabaseDestination::open() {
    if (connection_)
        return;
    if (Config().FileName.trimmed().isEmpty())
        throw EgxCommonException("Не задана строка соединения с базой данных.");
    auto connection = std::make_unique<db::Connection>(db::ConnectionSettings::parse(Config().FileName));
    if (!Manager() || !Manager()->GetSchema())
        throw EgxCommonException("Не загружен словарь хранилища.");
    connection_ = std::move(connection);
}

void TgxDatabaseDestination::BeginTransaction() {
    rows_.clear();
    fields_.clear();
    quarter_.clear();
    open();
}

void TgxDatabaseDestination::RollbackTransaction() {
    rows_.clear(); // nothing is written before the commit
    quarter_.clear();
    firstKey_.reset();
}

Variant TgxDatabaseDestination::GetKey(int, const QString&) {
    open();
    if (!firstKey_) {
        lastKey_ = std::max(lastKey_, largestKey(*connection_));
        firstKey_ = lastKey_ + 1;
    }
    return ++lastKey_;
}

bool TgxDatabaseDestination::CommitSession(TgxXMLProcessSessionItem& item, bool) {
    StorageRow values = storageRow(*this, item, fields_);
    Row row{std::move(values.table), std::move(values.values), V2I64(item.GetKey().Value()), {}};
    checkCoordinates(item.Geometry);
    if (!item.Geometry.IsClearCoord())
        row.geometry = GetWKT(item.Geometry);
    if (item.ItemPartType == static_cast<int>(TgxXMLPart::rrpKvartal)) {
        quarter_ = V2S(item.Values.GetValue(0));
        quarterKey_ = row.key;
    }
    rows_.push_back(std::move(row));
    return true;
}

void TgxDatabaseDestination::CommitTransaction() {
    if (quarter_.isEmpty())
        throw EgxCommonException("В файле не найден кадастровый квартал: в базу данных ничего не записано.");
    rollbackHeld();
    open();
    db::Connection& connection = *connection_;
    schema::TjzSchema& dictionary = *Manager()->GetSchema();
    connection.begin();
    try {
        holdTables(connection);
        // Another conversion that committed while this file was read has taken keys from the same largest one: its
        // points would name these objects, and these its.
        if (firstKey_ && largestKey(connection) >= *firstKey_)
            throw EgxCommonException("Пока файл конвертировался, другая конвертация записала в базу данных строки с "
                                     "теми же ключами. Файл не записан: конвертируйте его снова.");
        // Both servers take the tables' creation into the transaction: a failed first file leaves no empty tables.
        for (const auto& [name, caption] : storageTables()) {
            const QString physical = db::physicalName(name);
            if (hasTable(connection, physical)) {
                connection.exec(Format("DELETE FROM %s WHERE %s = ?", physical, QString(quarterColumn)), {quarter_});
                widenTexts(connection, physical, name, rows_);
            } else if (const schema::TjzTable* table = dictionary.TableByBaseName(name))
                connection.exec(createStatement(*table, connection.dbms()));
        }
        for (const Row& row : rows_) {
            QStringList columns, marks;
            QVariantList values;
            for (const auto& [column, value] : row.values) {
                columns << db::physicalName(column);
                values << bound(value);
            }
            columns << keyColumn << quarterColumn << geometryColumn;
            values << row.key << quarter_ << (row.geometry.isEmpty() ? QVariant() : QVariant(row.geometry));
            for (qsizetype at = 0; at < values.size(); ++at)
                marks << "?";
            try {
                connection.exec(Format("INSERT INTO %s (%s) VALUES (%s)", db::physicalName(row.table),
                                       columns.join(", "), marks.join(", ")),
                                values);
            } catch (const EgxException& error) {
                throw EgxCommonException(Format("%s: %s", rowObject(row), error.message()));
            }
        }
        if (holdCommit)
            held_ = Format("database %d %s", quarterKey_, quarter_);
        else
            connection.commit();
    } catch (...) {
        connection.rollback();
        rows_.clear();
        firstKey_.reset();
        throw;
    }
    rows_.clear();
    quarter_.clear();
    firstKey_.reset();
}

void TgxDatabaseDestination::commitHeld() {
    if (held_.isEmpty())
        return;
    held_.clear();
    connection_->commit();
}

void TgxDatabaseDestination::rollbackHeld() {
    if (held_.isEmpty())
        return;
    held_.clear();
    connection_->rollback();
}

std::optional<bool> databaseHolds(const QString& connectionString, const QString& condition) {
    // "database KEY QUARTER": the key is new to the database, and the quarter's row is given it by the commit alone.
    const QString key = condition.section(' ', 1, 1), quarter = condition.section(' ', 2);
    if (condition.section(' ', 0, 0) != "database" || key.isEmpty())
        return std::nullopt;
    try {
        db::Connection connection(db::ConnectionSettings::parse(connectionString));
        const QString quarters = db::physicalName(TABNAMES[int(TgxXMLPart::rrpKvartal)]);
        if (!hasTable(connection, quarters))
            return false;
        QSqlQuery found = connection.select(Format("SELECT COUNT(*) FROM %s WHERE %s = ? AND %s = ?", quarters,
                                                   QString(quarterColumn), QString(keyColumn)),
                                            {quarter, key.toLongLong()});
        return found.next() && found.value(0).toLongLong() > 0;
    } catch (const EgxException&) {
        return std::nullopt;
    }
}

} // namespace kivo
