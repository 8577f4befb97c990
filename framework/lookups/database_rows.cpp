#include "framework/lookups/database_rows.h"

#include "framework/core/errors.h"
#include "framework/database/dataset.h"
#include "framework/database/provider_core.h"
#include "framework/schema/objects/schema.h"

namespace kivo::lookups {

db::Connection* schemaConnection(const schema::TjzSchema& schema) {
    auto* provider = dynamic_cast<db::TjzDBCustomProvider*>(schema.GetProvider());
    return provider ? provider->GetInternalConnection() : nullptr;
}

bool hasDatabaseProvider(const schema::TjzSchema& schema) {
    return dynamic_cast<db::TjzDBCustomProvider*>(schema.GetProvider()) != nullptr;
}

db::DataSet readRows(const schema::TjzSchema& schema, const QString& sql, const QVariantList& values,
                     const QString& error) {
    db::Connection* connection = schemaConnection(schema);
    if (!connection)
        throw EgxException(error);
    db::DataSet rows;
    rows.open(*connection, sql, values);
    return rows;
}

QVariant rowValue(const db::DataSet& rows, int row, const char* column) {
    const int index = rows.fieldIndex(column);
    return index < 0 ? QVariant() : rows.value(row, index);
}

} // namespace kivo::lookups
