#include "framework/database/keys.h"

#include "framework/core/quoting.h"
#include "framework/core/text.h"
#include "framework/schema/objects/fields.h"
#include "framework/schema/objects/indices.h"
#include "framework/schema/objects/tables.h"

#include <QSqlQuery>

namespace kivo::db {

using namespace kivo::schema;

KeyCheck keyCheckOf(const TjzIndex& index, const QStringList& values) {
    KeyCheck check;
    check.index = index.GetBaseName();
    check.table = index.Table() ? physicalName(index.Table()->GetBaseName()) : QString();
    check.primary = index.IndexType() == TjzIndexType::itPrimary;
    for (int i = 0; i < index.IndexFieldCount(); ++i)
        if (const TjzField* field = index.GetIndexField(i).Field()) {
            check.columns << physicalName(field->GetBaseName());
            check.values << values.value(check.values.size(), check.columns.last());
        }
    return check;
}

namespace {

QString keyName(const KeyCheck& check) {
    return Format("%s %s (%s) таблицы %s", check.primary ? QString("Первичный ключ") : QString("Уникальный индекс"),
                  check.index, check.columns.join(", "), check.table);
}

} // namespace

QStringList keyConflicts(Connection& connection, const KeyCheck& check, int limit) {
    QStringList found;
    if (check.values.isEmpty() || check.table.isEmpty())
        return found;
    QStringList filled;
    QStringList empty;
    QStringList shown;
    for (const QString& value : check.values) {
        filled << value + " IS NOT NULL";
        empty << value + " IS NULL";
        shown << Format("CAST(%s AS TEXT)", value);
    }
    // Both servers let any number of rows leave a column of a unique index empty; a primary key takes none.
    if (check.primary) {
        QSqlQuery rows = connection.select(Format("SELECT count(*) FROM %s WHERE %s", check.table, empty.join(" OR ")));
        if (rows.next() && rows.value(0).toLongLong() > 0)
            found << Format("%s: строк без значения ключа (%s): %s, а первичный ключ пустых значений не допускает.",
                            keyName(check), check.columns.join(", "), rows.value(0).toString());
    }
    const QString groups = Format("FROM %s WHERE %s GROUP BY %s HAVING count(*) > 1", check.table, filled.join(" AND "),
                                  check.values.join(", "));
    QSqlQuery rows = connection.select(Format("SELECT %s, count(*) %s ORDER BY count(*) DESC, %s LIMIT %d",
                                              shown.join(", "), groups, check.values.join(", "), limit));
    int listed = 0;
    while (rows.next()) {
        QStringList value;
        for (int i = 0; i < check.columns.size(); ++i)
            value << Format("%s «%s»", check.columns[i], rows.value(i).toString());
        found << Format("%s: значение %s повторяется (строк: %s).", keyName(check), value.join(", "),
                        rows.value(check.columns.size()).toString());
        ++listed;
    }
    if (listed == limit) {
        QSqlQuery count = connection.select(Format("SELECT count(*) FROM (SELECT 1 %s) repeated", groups));
        if (count.next() && count.value(0).toLongLong() > listed)
            found << Format("%s: и ещё %d повторяющихся значений.", keyName(check),
                            count.value(0).toLongLong() - listed);
    }
    return found;
}

QString dropPrimaryKey(const QString& table) {
    // The constraint is found by its kind, not its name: a key made under another name goes as well.
    return Format("DO $$ DECLARE key name; BEGIN SELECT conname INTO key FROM pg_constraint WHERE conrelid = "
                  "%s::regclass AND contype = 'p'; IF FOUND THEN EXECUTE %s || quote_ident(key); END IF; END $$",
                  sqlString(table), sqlString(Format("ALTER TABLE %s DROP CONSTRAINT ", table)));
}

QString addPrimaryKey(const TjzTable& table, const TjzIndex& key) {
    return Format("ALTER TABLE %s ADD CONSTRAINT %s PRIMARY KEY (%s)", physicalName(table.GetBaseName()),
                  physicalName(key.GetBaseName()), indexColumns(key, false));
}

} // namespace kivo::db
