#include "framework/database/ddl.h"

#include "framework/core/quoting.h"
#include "framework/core/text.h"
#include "framework/schema/objects/fields.h"
#include "framework/schema/objects/indices.h"
#include "framework/schema/objects/relations.h"
#include "framework/schema/objects/schema.h"
#include "framework/schema/objects/tables.h"

#include <algorithm>

namespace kivo::db {

using namespace kivo::schema;

namespace {

/// The reserved words of both dialects, and the type names that may not stand as a column: a name that is one of
/// them gets a trailing "_" (the replacement list), so that no name is ever quoted.
const QSet<QString>& reservedWords() {
    // clang-format off
    static const QSet<QString> words{
        "ALL", "ANALYSE", "ANALYZE", "AND", "ANY", "ARRAY", "AS", "ASC", "ASYMMETRIC", "AUTHORIZATION", "BINARY",
        "BOTH", "CASE", "CAST", "CHECK", "COLLATE", "COLLATION", "COLUMN", "CONCURRENTLY", "CONSTRAINT", "CREATE",
        "CROSS", "CURRENT_CATALOG", "CURRENT_DATE", "CURRENT_ROLE", "CURRENT_SCHEMA", "CURRENT_TIME",
        "CURRENT_TIMESTAMP", "CURRENT_USER", "DEFAULT", "DEFERRABLE", "DESC", "DISTINCT", "DO", "ELSE", "END", "EXCEPT",
        "FALSE", "FETCH", "FOR", "FOREIGN", "FREEZE", "FROM", "FULL", "GRANT", "GROUP", "HAVING", "ILIKE", "IN",
        "INITIALLY", "INNER", "INTERSECT", "INTO", "IS", "ISNULL", "JOIN", "LATERAL", "LEADING", "LEFT", "LIKE",
        "LIMIT", "LOCALTIME", "LOCALTIMESTAMP", "NATURAL", "NOT", "NOTNULL", "NULL", "OFFSET", "ON", "ONLY", "OR",
        "ORDER", "OUTER", "OVERLAPS", "PLACING", "PRIMARY", "REFERENCES", "RETURNING", "RIGHT", "SELECT",
        "SESSION_USER", "SIMILAR", "SOME", "SYMMETRIC", "SYSTEM_USER", "TABLE", "TABLESAMPLE", "THEN", "TO", "TRAILING",
        "TRUE", "UNION", "UNIQUE", "USER", "USING", "VARIADIC", "VERBOSE", "WHEN", "WHERE", "WINDOW", "WITH", "BETWEEN",
        "BIGINT", "BIT", "BOOLEAN", "CHAR", "CHARACTER", "DEC", "DECIMAL", "EXISTS", "FLOAT", "INT", "INTEGER",
        "INTERVAL", "NCHAR", "NUMERIC", "PRECISION", "REAL", "SMALLINT", "TIME", "TIMESTAMP", "VARCHAR", "DATE",
        "VALUES", "ABORT", "ACTION", "ADD", "AFTER", "ALTER", "ATTACH", "AUTOINCREMENT", "BEFORE", "BEGIN", "CASCADE",
        "COMMIT", "CONFLICT", "DATABASE", "DELETE", "DETACH", "DROP", "ESCAPE", "EXCLUSIVE", "EXPLAIN", "GLOB", "IF",
        "IGNORE", "IMMEDIATE", "INDEX", "INDEXED", "INSERT", "INSTEAD", "KEY", "MATCH", "NO", "NOTHING", "OF", "PRAGMA",
        "RAISE", "RECURSIVE", "REGEXP", "REINDEX", "RELEASE", "RENAME", "REPLACE", "RESTRICT", "ROLLBACK", "SAVEPOINT",
        "SET", "TEMP", "TEMPORARY", "TRANSACTION", "TRIGGER", "UPDATE", "VACUUM", "VIEW", "VIRTUAL",
    };
    // clang-format on
    return words;
}

QString referentialAction(TjzRelationRole role) {
    switch (role) {
    case TjzRelationRole::drCascade:
        return "CASCADE";
    case TjzRelationRole::drSetNull:
        return "SET NULL";
    case TjzRelationRole::drSetDefault:
        return "SET DEFAULT";
    case TjzRelationRole::drRestrict:
        break;
    }
    return "NO ACTION";
}

} // namespace

QString foreignKeyName(const TjzRelation& relation) {
    return relation.GetBaseName().isEmpty() ? Format("FK_%s", V2S(relation.ID()))
                                            : physicalName(relation.GetBaseName());
}

QString indexColumns(const TjzIndex& index, bool withOrder) {
    QStringList columns;
    for (int i = 0; i < index.IndexFieldCount(); ++i) {
        const TjzIndexField& item = index.GetIndexField(i);
        if (const TjzField* field = item.Field())
            columns << physicalName(field->GetBaseName()) +
                           (withOrder && item.SortOrder() == TjzSortOrder::soDesc ? " DESC" : "");
    }
    return columns.join(", ");
}

const TjzIndex* primaryKeyOf(const TjzTable& table) {
    for (int i = 0; i < table.Indices().GetCount(); ++i)
        if (const auto* index = static_cast<const TjzIndex*>(table.Indices().GetItem(i));
            index && index->IndexType() == TjzIndexType::itPrimary && index->IndexFieldCount() > 0)
            return index;
    return nullptr;
}

QString primaryKeyClause(const TjzTable& table, Dbms dbms) {
    const TjzIndex* primary = primaryKeyOf(table);
    return primary ? Format("CONSTRAINT %s PRIMARY KEY (%s)", physicalName(primary->GetBaseName()),
                            indexColumns(*primary, dbms == Dbms::SQLite))
                   : QString();
}

namespace {

QString referenceClause(const TjzRelation& relation) {
    // Constraints are deferred so that a script may write rows in any order within its one transaction.
    return Format("REFERENCES %s (%s) ON DELETE %s ON UPDATE %s DEFERRABLE INITIALLY DEFERRED",
                  physicalName(relation.ParentTable()->GetBaseName()),
                  physicalName(relation.ParentField()->GetBaseName()), referentialAction(relation.DeleteRole()),
                  referentialAction(relation.UpdateRole()));
}

QString sized(const char* type, int size) {
    return size > 0 ? Format("%s(%d)", QString(type), size) : QString(type);
}

} // namespace

QString Script::text() const {
    QString text;
    for (const QString& statement : statements)
        text += statement + ";\n";
    return text;
}

QString physicalName(const QString& name) {
    sqlName(name);
    return reservedWords().contains(name.toUpper()) ? name + '_' : name;
}

QString foldedName(const QString& name) {
    QString folded = name;
    for (QChar& c : folded)
        if (c.unicode() < 0x80)
            c = c.toLower();
    return folded;
}

QString columnType(const TjzField& field, Dbms dbms) {
    const bool pg = dbms == Dbms::PostgreSQL;
    switch (field.DataType()) {
    case TjzFieldDataType::fdInteger:
        return "integer";
    case TjzFieldDataType::fdInt64:
        return "bigint";
    case TjzFieldDataType::fdDecimal:
        return field.Precision() > 0 ? Format("numeric(%d,%d)", field.Precision(), field.Scale()) : "numeric";
    case TjzFieldDataType::fdMoney:
        return "numeric(19,4)";
    case TjzFieldDataType::fdFloat:
        return pg ? "double precision" : "real";
    case TjzFieldDataType::fdDatetime:
        return pg ? "timestamp" : "datetime";
    case TjzFieldDataType::fdString:
        return sized("varchar", field.Length());
    case TjzFieldDataType::fdText:
        return "text";
    case TjzFieldDataType::fdChar:
        // A bare "char" is one character wide on the server: said so, the width is the same on both.
        return sized("char", std::max(field.Length(), 1));
    case TjzFieldDataType::fdImage:
    case TjzFieldDataType::fdSmallImage:
        return pg ? "bytea" : "blob";
    // Geometry travels as WKT text, XML as text.
    case TjzFieldDataType::fdGraphic:
        return "text";
    case TjzFieldDataType::fdBit:
        return "smallint";
    case TjzFieldDataType::fdGUID:
        return "char(36)";
    case TjzFieldDataType::fdXML:
        return "text";
    case TjzFieldDataType::fdDate:
        return "date";
    }
    return "text";
}

QString columnDefinition(const TjzField& field, Dbms dbms) {
    QString definition = physicalName(field.GetBaseName()) + ' ' + columnType(field, dbms);
    if (!field.Allownull())
        definition += " NOT NULL";
    return definition;
}

bool isGenerated(const TjzTable& table) {
    return !table.Outer() && !table.IsTemplate() && !table.NotGenerate();
}

bool isForeignKey(const TjzRelation& relation) {
    if (relation.RelationType() != TjzRelationType::rtPhysical)
        return false;
    const TjzTable* parent = relation.ParentTable();
    const TjzTable* child = relation.ChildTable();
    return parent && child && relation.ParentField() && relation.ChildField() && isGenerated(*parent) &&
           isGenerated(*child);
}

QStringList createTable(const TjzTable& table, Dbms dbms) {
    QStringList columns;
    for (int i = 0; i < table.Fields().GetCount(); ++i)
        if (const auto* field = static_cast<const TjzField*>(table.Fields().GetItem(i)))
            columns << "    " + columnDefinition(*field, dbms);
    if (const QString primary = primaryKeyClause(table, dbms); !primary.isEmpty())
        columns << "    " + primary;
    if (dbms == Dbms::SQLite) {
        for (int i = 0; i < table.Relations().GetCount(); ++i) {
            const auto* relation = static_cast<const TjzRelation*>(table.Relations().GetItem(i));
            if (relation && isForeignKey(*relation) && relation->ChildTable() == &table)
                columns << Format("    CONSTRAINT %s FOREIGN KEY (%s) %s", foreignKeyName(*relation),
                                  physicalName(relation->ChildField()->GetBaseName()), referenceClause(*relation));
        }
    }
    return {Format("CREATE TABLE %s (\n%s\n)", physicalName(table.GetBaseName()), columns.join(",\n"))};
}

QString createIndex(const TjzIndex& index) {
    return Format("CREATE %sINDEX %s ON %s (%s)", index.Unique() ? "UNIQUE " : "", physicalName(index.GetBaseName()),
                  physicalName(index.Table()->GetBaseName()), indexColumns(index));
}

QString addForeignKey(const TjzRelation& relation, Dbms dbms) {
    if (dbms == Dbms::SQLite || !isForeignKey(relation))
        return {};
    return Format("ALTER TABLE %s ADD CONSTRAINT %s FOREIGN KEY (%s) %s",
                  physicalName(relation.ChildTable()->GetBaseName()), foreignKeyName(relation),
                  physicalName(relation.ChildField()->GetBaseName()), referenceClause(relation));
}

QString dropTable(const TjzTable& table) {
    return Format("DROP TABLE %s", physicalName(table.GetBaseName()));
}

Script schemaScript(const TjzSchema& schema, Dbms dbms) {
    Script script;
    TjzTables& tables = schema.Tables();
    for (int i = 0; i < tables.GetCount(); ++i)
        if (const TjzTable* table = tables.GetItem(i); table && isGenerated(*table))
            script.statements << createTable(*table, dbms);
    for (int i = 0; i < tables.GetCount(); ++i) {
        const TjzTable* table = tables.GetItem(i);
        if (!table || !isGenerated(*table))
            continue;
        for (int j = 0; j < table->Indices().GetCount(); ++j) {
            const auto* index = static_cast<const TjzIndex*>(table->Indices().GetItem(j));
            if (index && index->IndexType() != TjzIndexType::itPrimary &&
                index->IndexType() != TjzIndexType::itSpatial && index->IndexFieldCount() > 0)
                script.statements << createIndex(*index);
        }
    }
    TjzRelations& relations = schema.Relations();
    for (int i = 0; i < relations.GetCount(); ++i)
        if (const auto* relation = static_cast<const TjzRelation*>(relations.GetItem(i)))
            if (QString statement = addForeignKey(*relation, dbms); !statement.isEmpty())
                script.statements << statement;
    return script;
}

} // namespace kivo::db
