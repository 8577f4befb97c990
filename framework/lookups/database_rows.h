#pragma once

#include <QVariantList>

namespace kivo::schema {
class TjzSchema;
} // namespace kivo::schema

namespace kivo::db {
class Connection;
class DataSet;
} // namespace kivo::db

/// How the look-ups reach the schema's database.
namespace kivo::lookups {

/// The open connection of the schema's database provider, or null (a schema file has none).
db::Connection* schemaConnection(const schema::TjzSchema& schema);
/// Whether the schema is read from a database (connected or not), not from a file.
bool hasDatabaseProvider(const schema::TjzSchema& schema);
/// The rows of a statement with its values bound; raises `error` (a Russian text) without a connection.
db::DataSet readRows(const schema::TjzSchema& schema, const QString& sql, const QVariantList& values,
                     const QString& error);
/// A row's value of the named column; null when the statement has no such column.
QVariant rowValue(const db::DataSet& rows, int row, const char* column);

} // namespace kivo::lookups
