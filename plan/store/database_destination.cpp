#include "plan/store/database_destination.h"

#include "framework/conversion/core/parts.h"
#include "framework/core/errors.h"
#include "framework/core/text.h"
#include "framework/database/connection.h"
#include "framework/database/ddl.h"
#include "framework/geometry/model/geometry_text.h"
#include "framework/geometry/model/geometry_tools.h"
#include "framework/schema/objects/fields.h"
#include "framework/schema/objects/schema.h"
#include "framework/schema/objects/tables.h"
#include "plan/store/store_destination.h"

#include <QDateTime>
#include <QSqlQuery>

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

/// The dictionary's table as the database has it: its fields and our three columns.
QString createStatement(const schema::TjzTable& table, db::Dbms dbms) {
    QStringList columns;
    for (int index = 0; index < table.Fields().GetCount(); ++index)
        if (const auto* field = static_cast<const schema::TjzField*>(table.Fields().GetItem(index)))
            columns << db::columnDefinition(*field, dbms);
    columns << Format("%s bigint", QString(keyColumn)) << Format("%s varchar(40)", QString(quarterColumn))
            << Format("%s text", QString(geometryColumn));
    return Format("CREATE TABLE %s (%s)", db::physicalName(table.GetBaseName()), columns.join(", "));
}

bool hasTable(db::Connection& connection, const QString& name) {
    for (const QString& table : connection.database().tables())
        if (table.compare(name, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

} // namespace

TgxDatabaseDestination::TgxDatabaseDestination(TgxConvertManager* manager) : TgxXMLProcessDestination(manager) {}

TgxDatabaseDestination::~TgxDatabaseDestination() = default;

void TgxDatabaseDestination::open() {
    if (connection_)
        return;
    if (Config().FileName.trimmed().isEmpty())
        throw EgxCommonException("Не задана строка соединения с базой данных.");
    auto connection = std::make_unique<db::Connection>(db::ConnectionSettings::parse(Config().FileName));
    schema::TjzSchema* dictionary = Manager() ? Manager()->GetSchema() : nullptr;
    if (!dictionary)
        throw EgxCommonException("Не загружен словарь хранилища.");
    for (const auto& [name, caption] : storageTables()) {
        const schema::TjzTable* table = dictionary->TableByBaseName(name);
        const QString physical = db::physicalName(name);
        if (!table)
            continue;
        if (!hasTable(*connection, physical)) {
            connection->exec(createStatement(*table, connection->dbms()));
            continue;
        }
        QSqlQuery largest = connection->select(Format("SELECT MAX(%s) FROM %s", QString(keyColumn), physical));
        if (largest.next())
            lastKey_ = std::max(lastKey_, qint64(largest.value(0).toLongLong()));
    }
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
}

Variant TgxDatabaseDestination::GetKey(int, const QString&) {
    open();
    return ++lastKey_;
}

bool TgxDatabaseDestination::CommitSession(TgxXMLProcessSessionItem& item, bool) {
    StorageRow values = storageRow(*this, item, fields_);
    Row row{std::move(values.table), std::move(values.values), V2I64(item.GetKey().Value()), {}};
    checkCoordinates(item.Geometry);
    if (!item.Geometry.IsClearCoord())
        row.geometry = GetWKT(item.Geometry);
    if (item.ItemPartType == static_cast<int>(TgxXMLPart::rrpKvartal))
        quarter_ = V2S(item.Values.GetValue(0));
    rows_.push_back(std::move(row));
    return true;
}

void TgxDatabaseDestination::CommitTransaction() {
    if (quarter_.isEmpty())
        throw EgxCommonException("В файле не найден кадастровый квартал: в базу данных ничего не записано.");
    open();
    db::Connection& connection = *connection_;
    connection.begin();
    try {
        for (const auto& [name, caption] : storageTables())
            if (hasTable(connection, db::physicalName(name)))
                connection.exec(Format("DELETE FROM %s WHERE %s = ?", db::physicalName(name), QString(quarterColumn)),
                                {quarter_});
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
            connection.exec(Format("INSERT INTO %s (%s) VALUES (%s)", db::physicalName(row.table), columns.join(", "),
                                   marks.join(", ")),
                            values);
        }
        connection.commit();
    } catch (...) {
        connection.rollback();
        rows_.clear();
        throw;
    }
    rows_.clear();
    quarter_.clear();
}

void registerDatabaseDestination() {
    gxXMLDestinationManager().RegisterInfoClass(
        {TgxDatabaseDestination::className,
         [](TgxConvertManager* manager) -> std::unique_ptr<TgxXMLProcessDestination> {
             return std::make_unique<TgxDatabaseDestination>(manager);
         }});
}

} // namespace kivo
