#include "framework/database/update.h"

#include "framework/core/text.h"
#include "framework/database/keys.h"
#include "framework/database/metadata.h"
#include "framework/database/provider.h"
#include "framework/database/retype.h"
#include "framework/schema/objects/fields.h"
#include "framework/schema/objects/indices.h"
#include "framework/schema/objects/relations.h"
#include "framework/schema/objects/rights.h"
#include "framework/schema/objects/schema.h"
#include "framework/schema/objects/tables.h"
#include "framework/schema/objects/users.h"

#include <QSqlQuery>

#include <set>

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

/// What a dictionary's object continues in the database: the stored object with its ID, else one of its name that
/// no other object claimed by its ID. So a renamed table or field keeps its rows, and a dictionary made anew with
/// other keys still meets its tables by name.
template <class T>
std::map<const T*, const T*> matchObjects(const std::vector<const T*>& wanted, const std::vector<const T*>& stored) {
    std::map<const T*, const T*> matched;
    std::set<const T*> claimed;
    for (const T* object : wanted)
        for (const T* old : stored)
            if (!claimed.count(old) && !V2S(object->ID()).isEmpty() && V2S(object->ID()) == V2S(old->ID())) {
                matched[object] = old;
                claimed.insert(old);
                break;
            }
    for (const T* object : wanted)
        if (!matched.count(object))
            for (const T* old : stored)
                if (!claimed.count(old) &&
                    CText(physicalName(object->GetBaseName()), physicalName(old->GetBaseName()))) {
                    matched[object] = old;
                    claimed.insert(old);
                    break;
                }
    return matched;
}

template <class T>
std::vector<const T*> itemsOf(TjzObjects& objects) {
    std::vector<const T*> items;
    for (int i = 0; i < objects.GetCount(); ++i)
        if (const auto* item = dynamic_cast<const T*>(objects.GetItem(i)))
            items.push_back(item);
    return items;
}

/// A relation's foreign key as text that both schemas can compare: its constraint's name, the keys of its columns
/// and its actions. Names of tables and columns are left out: a rename carries the key along.
QString keyText(const TjzRelation& relation) {
    return Format("%s:%s>%s/%d/%d", foreignKeyName(relation).toUpper(), V2S(relation.ChildField()->ID()),
                  V2S(relation.ParentField()->ID()), static_cast<int>(relation.DeleteRole()),
                  static_cast<int>(relation.UpdateRole()));
}

std::map<QString, const TjzRelation*> foreignKeys(const TjzSchema& schema, const TjzTable& child) {
    std::map<QString, const TjzRelation*> keys;
    for (int i = 0; i < schema.Relations().GetCount(); ++i)
        if (const auto* relation = static_cast<const TjzRelation*>(schema.Relations().GetItem(i));
            relation && isForeignKey(*relation) && relation->ChildTable() == &child)
            keys[keyText(*relation)] = relation;
    return keys;
}

bool isSecondary(const TjzIndex& index) {
    return index.IndexType() != TjzIndexType::itPrimary && index.IndexType() != TjzIndexType::itSpatial &&
           index.IndexFieldCount() > 0;
}

/// Whether the table's primary key is another than the stored one: another name, other fields or another order.
bool primaryKeyMoved(const TjzTable& table, const TjzTable& before,
                     const std::map<const TjzField*, const TjzField*>& fields) {
    const TjzIndex* now = primaryKeyOf(table);
    const TjzIndex* then = primaryKeyOf(before);
    if (!now || !then)
        return now != then;
    if (!CText(physicalName(now->GetBaseName()), physicalName(then->GetBaseName())) ||
        now->IndexFieldCount() != then->IndexFieldCount())
        return true;
    for (int i = 0; i < now->IndexFieldCount(); ++i) {
        const auto found = fields.find(now->GetIndexField(i).Field());
        if (found == fields.end() || found->second != then->GetIndexField(i).Field())
            return true;
    }
    return false;
}

/// Whether a foreign key may refer to the field: the whole primary key of its table, or a unique index on it alone.
bool isKeyField(const TjzTable& table, const TjzField& field) {
    for (const TjzIndex* index : itemsOf<TjzIndex>(table.Indices()))
        if ((index == primaryKeyOf(table) || (isSecondary(*index) && index->Unique())) &&
            index->IndexFieldCount() == 1 && index->GetIndexField(0).Field() == &field)
            return true;
    return false;
}

void createIndices(Script& script, const TjzTable& table) {
    for (const TjzIndex* index : itemsOf<TjzIndex>(table.Indices()))
        if (isSecondary(*index))
            script.statements << createIndex(*index);
}

/// Whether the column must change its type or its null constraint.
bool typeChanged(const TjzField& wanted, const TjzField& stored, Dbms dbms) {
    return columnType(wanted, dbms).compare(columnType(stored, dbms), Qt::CaseInsensitive) != 0 ||
           wanted.Allownull() != stored.Allownull();
}

/// The grants that the database holds and the dictionary no longer gives, revoked while the stored names still
/// stand: a renamed table or column loses its grants under the old name and gets them again under the new one.
QStringList revokedGrants(const TjzSchema& wanted, const TjzSchema& stored, Dbms dbms) {
    const QStringList now = grantScript(wanted, dbms);
    QStringList statements;
    for (TjzObjects* objects :
         {static_cast<TjzObjects*>(&stored.Rights()), static_cast<TjzObjects*>(&stored.UsersRolesLinks())})
        for (int i = 0; i < objects->GetCount(); ++i) {
            TjzObject* object = objects->GetItem(i);
            if (!object)
                continue;
            bool kept = true;
            for (const QString& grant : grantStatements(*object, false, dbms))
                if (!grant.contains("CREATE ROLE") && !now.contains(grant))
                    kept = false;
            if (!kept)
                statements << grantStatements(*object, true, dbms);
        }
    return statements;
}

/// The statements that bring one kept table from its stored form to the wanted one; what it drops is noted.
// Over 60 lines: the statements must come in one order (keys, indices, columns), which the one function keeps.
void changeTable(UpdatePlan& plan, const TjzSchema& wanted, const TjzSchema& stored, const TjzTable& table,
                 const TjzTable& before, Dbms dbms, const std::set<QString>& movedKeys, QStringList& addedKeys) {
    QStringList& statements = plan.script.statements;
    const QString name = physicalName(table.GetBaseName());
    const QString oldName = physicalName(before.GetBaseName());
    if (!CText(name, oldName))
        statements << Format("ALTER TABLE %s RENAME TO %s", oldName, name);
    const auto fieldsNow = itemsOf<TjzField>(table.Fields());
    const auto fieldsBefore = itemsOf<TjzField>(before.Fields());
    const auto fields = matchObjects(fieldsNow, fieldsBefore);
    std::set<const TjzField*> keptBefore;
    bool retyped = false;
    for (const TjzField* field : fieldsNow)
        if (auto found = fields.find(field); found != fields.end()) {
            keptBefore.insert(found->second);
            retyped = retyped || typeChanged(*field, *found->second, dbms);
            if (columnType(*field, dbms).compare(columnType(*found->second, dbms), Qt::CaseInsensitive) != 0)
                plan.retypes.push_back(retypeOf(before, *found->second, *field, dbms));
            const QString column = physicalName(field->GetBaseName());
            const QString oldColumn = physicalName(found->second->GetBaseName());
            if (!CText(column, oldColumn))
                statements << Format("ALTER TABLE %s RENAME COLUMN %s TO %s", name, oldColumn, column);
        }
    for (const TjzField* field : fieldsBefore)
        if (!keptBefore.count(field))
            plan.drops.push_back({oldName, physicalName(field->GetBaseName())});
    const auto keysNow = foreignKeys(wanted, table);
    const auto keysBefore = foreignKeys(stored, before);
    bool keysChanged = keysNow.size() != keysBefore.size();
    for (const auto& [text, relation] : keysNow)
        keysChanged = keysChanged || !keysBefore.count(text);
    const bool keyMoved = primaryKeyMoved(table, before, fields);
    const TjzIndex* primary = primaryKeyOf(table);
    if (dbms == Dbms::SQLite && (keysChanged || retyped || keyMoved)) {
        // SQLite changes neither a type nor a constraint in place: the table is made anew with the rows of the
        // kept columns, under their new names.
        QStringList kept;
        for (const TjzField* field : fieldsNow)
            if (fields.count(field))
                kept << physicalName(field->GetBaseName());
        const QStringList rebuild = rebuildTableStatements(table, kept);
        if (keyMoved && primary) {
            // The rows are met before they are copied; a field new to the table holds nothing yet.
            QStringList values;
            for (int i = 0; i < primary->IndexFieldCount(); ++i)
                if (const TjzField* field = primary->GetIndexField(i).Field())
                    values << (fields.count(field) ? physicalName(field->GetBaseName()) : QString("NULL"));
            plan.keyChecks[rebuild.value(1)] = keyCheckOf(*primary, values);
        }
        statements << rebuild;
        return;
    }
    const auto indicesNow = itemsOf<TjzIndex>(table.Indices());
    const auto indicesBefore = itemsOf<TjzIndex>(before.Indices());
    const auto indices = matchObjects(indicesNow, indicesBefore);
    std::set<const TjzIndex*> unchanged;
    for (const auto& [index, old] : indices)
        if (createIndex(*index) == createIndex(*old) && isSecondary(*index) == isSecondary(*old))
            unchanged.insert(old);
    // An index goes before its columns: SQLite drops no indexed column.
    for (const TjzIndex* index : indicesBefore)
        if (isSecondary(*index) && !unchanged.count(index))
            statements << "DROP INDEX " + physicalName(index->GetBaseName());
    for (const auto& [text, relation] : keysBefore)
        if (!keysNow.count(text) && !movedKeys.count(text))
            statements << Format("ALTER TABLE %s DROP CONSTRAINT %s", name, foreignKeyName(*relation));
    // The key goes before its columns may, and is made again once they are as the dictionary has them.
    if (keyMoved && primaryKeyOf(before))
        statements << dropPrimaryKey(name);
    for (const TjzField* field : fieldsBefore)
        if (!keptBefore.count(field))
            statements << Format("ALTER TABLE %s DROP COLUMN %s", name, physicalName(field->GetBaseName()));
    for (const TjzField* field : fieldsNow) {
        const auto found = fields.find(field);
        if (found == fields.end()) {
            statements << Format("ALTER TABLE %s ADD COLUMN %s", name, columnDefinition(*field, dbms));
            continue;
        }
        const QString column = physicalName(field->GetBaseName());
        if (columnType(*field, dbms).compare(columnType(*found->second, dbms), Qt::CaseInsensitive) != 0)
            statements << Format("ALTER TABLE %s ALTER COLUMN %s TYPE %s USING %s", name, column,
                                 columnType(*field, dbms), exactUsing(*found->second, *field, name, column));
        if (field->Allownull() != found->second->Allownull())
            statements << Format("ALTER TABLE %s ALTER COLUMN %s %s NOT NULL", name, column,
                                 field->Allownull() ? "DROP" : "SET");
    }
    if (keyMoved && primary) {
        const QString add = addPrimaryKey(table, *primary);
        plan.keyChecks[add] = keyCheckOf(*primary);
        statements << add;
    }
    for (const TjzIndex* index : indicesNow)
        if (const auto found = indices.find(index);
            isSecondary(*index) && (found == indices.end() || !unchanged.count(found->second)))
            statements << createIndex(*index);
    for (const auto& [text, relation] : keysNow)
        if (!keysBefore.count(text) || movedKeys.count(text))
            addedKeys << addForeignKey(*relation, dbms);
}

/// The foreign keys that refer to a table whose primary key moves. A key the dictionary keeps must still refer to
/// a key, or the update is refused; on PostgreSQL, where a foreign key holds on to the index it refers to, each
/// goes before the move and is made again after it.
std::set<QString> meetMovedKeys(UpdatePlan& plan, const TjzSchema& wanted, const TjzSchema& stored,
                                const std::map<const TjzTable*, const TjzTable*>& tables, Dbms dbms) {
    std::set<QString> moved;
    for (const auto& [table, before] : tables) {
        if (!primaryKeyMoved(*table, *before,
                             matchObjects(itemsOf<TjzField>(table->Fields()), itemsOf<TjzField>(before->Fields()))))
            continue;
        for (int i = 0; i < wanted.Relations().GetCount(); ++i)
            if (const auto* relation = static_cast<const TjzRelation*>(wanted.Relations().GetItem(i));
                relation && isForeignKey(*relation) && relation->ParentTable() == table &&
                !isKeyField(*table, *relation->ParentField()))
                plan.refusals << Format("Связь %s (%s.%s -> %s.%s): с новым первичным ключом таблицы %s поле %s не "
                                        "ключ и не уникальный индекс, а связь может ссылаться только на ключ.",
                                        foreignKeyName(*relation), relation->ChildTable()->GetBaseName(),
                                        relation->ChildField()->GetBaseName(), table->GetBaseName(),
                                        relation->ParentField()->GetBaseName(), table->GetBaseName(),
                                        relation->ParentField()->GetBaseName());
        if (dbms != Dbms::PostgreSQL)
            continue;
        for (int i = 0; i < stored.Relations().GetCount(); ++i)
            if (const auto* relation = static_cast<const TjzRelation*>(stored.Relations().GetItem(i));
                relation && isForeignKey(*relation) && relation->ParentTable() == before) {
                plan.script.statements << Format("ALTER TABLE %s DROP CONSTRAINT IF EXISTS %s",
                                                 physicalName(relation->ChildTable()->GetBaseName()),
                                                 foreignKeyName(*relation));
                moved.insert(keyText(*relation));
            }
    }
    return moved;
}

} // namespace

QStringList rebuildTableStatements(const TjzTable& table, const QStringList& keptColumns) {
    Script script;
    const QString name = physicalName(table.GetBaseName());
    // The order that SQLite prescribes: the new table beside the old one, the rows, the old one dropped, the new one
    // renamed; the keys of other tables then find it under its name.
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

UpdatePlan updatePlan(const TjzSchema& wanted, const TjzSchema& stored, Dbms dbms) {
    UpdatePlan plan;
    QStringList& statements = plan.script.statements;
    statements << revokedGrants(wanted, stored, dbms);
    statements << dropMetadataScript(stored).statements;
    const auto tablesNow = generatedTables(wanted);
    const auto tablesBefore = generatedTables(stored);
    const auto tables = matchObjects(tablesNow, tablesBefore);
    const std::set<QString> movedKeys = meetMovedKeys(plan, wanted, stored, tables, dbms);
    std::set<const TjzTable*> keptBefore;
    for (const auto& [table, before] : tables)
        keptBefore.insert(before);
    for (const TjzTable* table : tablesBefore)
        if (!keptBefore.count(table)) {
            plan.drops.push_back({physicalName(table->GetBaseName()), {}});
            statements << dropTable(*table);
        }
    // Renames come before new tables, which may take a name that a kept table leaves.
    QStringList addedKeys;
    for (const TjzTable* table : tablesNow)
        if (const auto found = tables.find(table); found != tables.end())
            changeTable(plan, wanted, stored, *table, *found->second, dbms, movedKeys, addedKeys);
    for (const TjzTable* table : tablesNow)
        if (!tables.count(table)) {
            statements << createTable(*table, dbms);
            createIndices(plan.script, *table);
            for (const auto& [text, relation] : foreignKeys(wanted, *table))
                if (QString statement = addForeignKey(*relation, dbms); !statement.isEmpty())
                    addedKeys << statement;
        }
    statements << addedKeys;
    if (dbms == Dbms::PostgreSQL && !plan.retypes.empty())
        statements.prepend(refuseFunction());
    statements << metadataScript(wanted, dbms).statements;
    statements << grantScript(wanted, dbms);
    for (const TjzTable* table : tablesNow)
        for (const TjzIndex* index : itemsOf<TjzIndex>(table->Indices()))
            if (isSecondary(*index) && index->Unique())
                plan.keyChecks.emplace(createIndex(*index), keyCheckOf(*index));
    return plan;
}

QStringList dropsWithRows(Connection& connection, const std::vector<UpdateDrop>& drops) {
    QStringList found;
    for (const UpdateDrop& drop : drops) {
        if (drop.column.isEmpty()) {
            QSqlQuery rows = connection.select(Format("SELECT count(*) FROM %s", drop.table));
            if (rows.next() && rows.value(0).toLongLong() > 0)
                found << Format("таблица %s со строками (%s)", drop.table, rows.value(0).toString());
            continue;
        }
        QSqlQuery rows =
            connection.select(Format("SELECT count(*) FROM %s WHERE %s IS NOT NULL", drop.table, drop.column));
        if (rows.next() && rows.value(0).toLongLong() > 0)
            found << Format("поле %s.%s со значениями (%s)", drop.table, drop.column, rows.value(0).toString());
    }
    return found;
}

} // namespace kivo::db
