#include "framework/database/update.h"

#include "framework/core/text.h"
#include "framework/database/metadata.h"
#include "framework/database/provider.h"
#include "framework/schema/objects/fields.h"
#include "framework/schema/objects/indices.h"
#include "framework/schema/objects/relations.h"
#include "framework/schema/objects/rights.h"
#include "framework/schema/objects/schema.h"
#include "framework/schema/objects/tables.h"
#include "framework/schema/objects/users.h"

namespace kivo::db {

using namespace kivo::schema;

namespace {

std::vector<const TjzTable*> generatedTables(const TjzSchema& schema) {
    std::vector<const TjzTable*> tables;
    for (int i = 0; i < schema.Tables().GetCount(); ++i)
        if (const TjzTable* table = schema.Tables().GetItem(i); table && isGenerated(*table))
            tables.push_back(table);
    return tables;
}

const TjzField* fieldOf(const TjzTable& table, const QString& name) {
    return table.FieldByBaseName(name);
}

/// A relation's foreign key as text that both schemas can compare: child column, parent table and column, actions.
QString keyText(const TjzRelation& relation) {
    return Format("%s>%s.%s/%d/%d", relation.ChildField()->GetBaseName().toUpper(),
                  relation.ParentTable()->GetBaseName().toUpper(), relation.ParentField()->GetBaseName().toUpper(),
                  static_cast<int>(relation.DeleteRole()), static_cast<int>(relation.UpdateRole()));
}

std::map<QString, const TjzRelation*> foreignKeys(const TjzSchema& schema, const TjzTable& child) {
    std::map<QString, const TjzRelation*> keys;
    for (int i = 0; i < schema.Relations().GetCount(); ++i)
        if (const auto* relation = static_cast<const TjzRelation*>(schema.Relations().GetItem(i));
            relation && isForeignKey(*relation) && relation->ChildTable() &&
            CText(relation->ChildTable()->GetBaseName(), child.GetBaseName()))
            keys[keyText(*relation)] = relation;
    return keys;
}

void createIndices(Script& script, const TjzTable& table) {
    for (int j = 0; j < table.Indices().GetCount(); ++j)
        if (const auto* index = static_cast<const TjzIndex*>(table.Indices().GetItem(j));
            index && index->IndexType() != TjzIndexType::itPrimary && index->IndexType() != TjzIndexType::itSpatial &&
            index->IndexFieldCount() > 0)
            script.statements << createIndex(*index);
}

/// The secondary indices of a table by name, in capitals.
std::map<QString, const TjzIndex*> secondaryIndices(const TjzTable& table) {
    std::map<QString, const TjzIndex*> indices;
    for (int j = 0; j < table.Indices().GetCount(); ++j)
        if (const auto* index = static_cast<const TjzIndex*>(table.Indices().GetItem(j));
            index && index->IndexType() != TjzIndexType::itPrimary && index->IndexType() != TjzIndexType::itSpatial &&
            index->IndexFieldCount() > 0)
            indices[index->GetBaseName().toUpper()] = index;
    return indices;
}

void rebuild(Script& script, const TjzTable& wanted, const TjzTable& stored) {
    QStringList kept;
    for (int i = 0; i < wanted.Fields().GetCount(); ++i)
        if (const auto* field = static_cast<const TjzField*>(wanted.Fields().GetItem(i));
            field && fieldOf(stored, field->GetBaseName()))
            kept << physicalName(field->GetBaseName());
    script.statements << rebuildTableStatements(wanted, kept);
}

/// The grants that the database holds and the dictionary no longer has are revoked (unless their table went), and
/// the dictionary's grants are given again: giving a grant twice changes nothing.
QStringList grantChanges(const TjzSchema& wanted, const TjzSchema& stored, Dbms dbms) {
    const QStringList now = grantScript(wanted, dbms);
    QStringList statements;
    for (TjzObjects* objects :
         {static_cast<TjzObjects*>(&stored.Rights()), static_cast<TjzObjects*>(&stored.UsersRolesLinks())})
        for (int i = 0; i < objects->GetCount(); ++i) {
            TjzObject* object = objects->GetItem(i);
            if (!object)
                continue;
            if (const auto* right = dynamic_cast<const TjzRight*>(object)) {
                const QString tableName = right->ObjectFullName().section('.', 0, 0);
                if (const TjzTable* table = wanted.TableByBaseName(tableName); !table || !isGenerated(*table))
                    continue;
            }
            bool kept = true;
            for (const QString& grant : grantStatements(*object, false, dbms))
                if (!grant.contains("CREATE ROLE") && !now.contains(grant))
                    kept = false;
            if (!kept)
                statements << grantStatements(*object, true, dbms);
        }
    return statements << now;
}

} // namespace

QStringList rebuildTableStatements(const TjzTable& table, const QStringList& keptColumns) {
    Script script;
    const QString name = physicalName(table.GetBaseName());
    // The order that SQLite prescribes: the new table beside the old one, the rows, the old one dropped, the new one
    // renamed; the deferred keys of other tables then find it under its name.
    QString create = createTable(table, Dbms::SQLite).value(0);
    create.replace(0, QString("CREATE TABLE " + name).size(), "CREATE TABLE " + name + "_new");
    script.statements << create;
    script.statements << Format("INSERT INTO %s_new (%s) SELECT %s FROM %s", name, keptColumns.join(", "),
                                keptColumns.join(", "), name);
    script.statements << "DROP TABLE " + name;
    script.statements << "ALTER TABLE " + name + "_new RENAME TO " + name;
    createIndices(script, table);
    return script.statements;
}

namespace {} // namespace

Script updateScript(const TjzSchema& wanted, const TjzSchema& stored, Dbms dbms) {
    Script script = dropMetadataScript(stored);
    QStringList addedKeys;
    for (const TjzTable* table : generatedTables(stored))
        if (const TjzTable* kept = wanted.TableByBaseName(table->GetBaseName()); !kept || !isGenerated(*kept))
            script.statements << dropTable(*table);
    for (const TjzTable* table : generatedTables(wanted)) {
        const TjzTable* before = stored.TableByBaseName(table->GetBaseName());
        if (!before || !isGenerated(*before)) {
            script.statements << createTable(*table, dbms);
            createIndices(script, *table);
            for (const auto& [text, relation] : foreignKeys(wanted, *table))
                if (QString statement = addForeignKey(*relation, dbms); !statement.isEmpty())
                    addedKeys << statement;
            continue;
        }
        const auto keysNow = foreignKeys(wanted, *table);
        const auto keysBefore = foreignKeys(stored, *before);
        const bool keysChanged = [&] {
            if (keysNow.size() != keysBefore.size())
                return true;
            for (const auto& [text, relation] : keysNow)
                if (!keysBefore.count(text))
                    return true;
            return false;
        }();
        if (dbms == Dbms::SQLite && keysChanged) {
            rebuild(script, *table, *before);
            continue;
        }
        const QString name = physicalName(table->GetBaseName());
        for (int i = 0; i < before->Fields().GetCount(); ++i)
            if (const auto* field = static_cast<const TjzField*>(before->Fields().GetItem(i));
                field && !fieldOf(*table, field->GetBaseName()))
                script.statements << Format("ALTER TABLE %s DROP COLUMN %s", name, physicalName(field->GetBaseName()));
        for (int i = 0; i < table->Fields().GetCount(); ++i)
            if (const auto* field = static_cast<const TjzField*>(table->Fields().GetItem(i));
                field && !fieldOf(*before, field->GetBaseName()))
                script.statements << Format("ALTER TABLE %s ADD COLUMN %s", name, columnDefinition(*field, dbms));
        const auto indicesNow = secondaryIndices(*table);
        const auto indicesBefore = secondaryIndices(*before);
        for (const auto& [indexName, index] : indicesBefore)
            if (auto now = indicesNow.find(indexName);
                now == indicesNow.end() || createIndex(*now->second) != createIndex(*index))
                script.statements << "DROP INDEX " + physicalName(index->GetBaseName());
        for (const auto& [indexName, index] : indicesNow)
            if (auto was = indicesBefore.find(indexName);
                was == indicesBefore.end() || createIndex(*was->second) != createIndex(*index))
                script.statements << createIndex(*index);
        for (const auto& [text, relation] : keysBefore)
            if (!keysNow.count(text))
                script.statements << Format("ALTER TABLE %s DROP CONSTRAINT %s", name, foreignKeyName(*relation));
        for (const auto& [text, relation] : keysNow)
            if (!keysBefore.count(text))
                addedKeys << addForeignKey(*relation, dbms);
    }
    script.statements << addedKeys;
    script.statements << metadataScript(wanted, dbms).statements;
    script.statements << grantChanges(wanted, stored, dbms);
    return script;
}

} // namespace kivo::db
