#include "framework/database/names.h"

#include "framework/core/quoting.h"
#include "framework/core/text.h"
#include "framework/database/ddl.h"
#include "framework/database/metadata.h"
#include "framework/schema/objects/fields.h"
#include "framework/schema/objects/indices.h"
#include "framework/schema/objects/relations.h"
#include "framework/schema/objects/schema.h"
#include "framework/schema/objects/tables.h"
#include "framework/schema/objects/users.h"

#include <map>

namespace kivo::db {

using namespace kivo::schema;

namespace {

QString describe(const TjzObject& object) {
    return Format("%s \"%s\"", object.InternalClassName(),
                  object.GetBaseName().isEmpty() ? "ID " + V2S(object.ID()) : object.GetBaseName());
}

/// The name as PostgreSQL keeps it: folded to lower case and cut to its longest length (never within a letter).
QString keptName(const QString& name) {
    const QByteArray bytes = name.toLower().toUtf8();
    if (bytes.size() <= longestName)
        return QString::fromUtf8(bytes);
    int cut = longestName;
    while (cut > 0 && (static_cast<unsigned char>(bytes[cut]) & 0xC0) == 0x80)
        --cut;
    return QString::fromUtf8(bytes.left(cut));
}

/// Checks one name; the kept names of one kind of object must differ, as PostgreSQL keeps them in one list.
void checkName(QStringList& errors, std::map<QString, const TjzObject*>& kept, const TjzObject& object,
               const QString& name) {
    if (!isSqlName(name)) {
        errors << Format("%s, свойство BaseName: имя \"%s\" недопустимо в базе данных: разрешены буквы, цифры и "
                         "\"_\", первой не может быть цифра.",
                         describe(object), name);
        return;
    }
    const QString stored = physicalName(name);
    if (stored.toUtf8().size() > longestName)
        errors << Format("%s, свойство BaseName: имя длиннее %d байт (%d), PostgreSQL его сократит.", describe(object),
                         longestName, stored.toUtf8().size());
    const auto [found, added] = kept.emplace(keptName(stored), &object);
    if (!added && found->second != &object)
        errors << Format("%s, свойство BaseName: в базе данных имя совпадёт с именем объекта %s.", describe(object),
                         describe(*found->second));
}

} // namespace

bool isReservedRole(const QString& name) {
    // PostgreSQL keeps "pg_" for its own roles and refuses these as role names (a quoted "PUBLIC" is another name,
    // but our names are written unquoted and fold to lower case).
    static const QStringList words{"public", "none", "current_user", "session_user", "current_role"};
    const QStringList forms =
        isSqlName(name) ? QStringList{name.toLower(), physicalName(name).toLower()} : QStringList{name.toLower()};
    for (const QString& folded : forms)
        if (folded.startsWith("pg_") || words.contains(folded))
            return true;
    return false;
}

QStringList databaseNameErrors(const TjzSchema& schema) {
    QStringList errors;
    // Tables and indices share the server's list of relations; roles and users are one list.
    std::map<QString, const TjzObject*> relations;
    std::map<QString, const TjzObject*> roles;
    QStringList metadata;
    for (const QString& table : metadataTableNames(schema))
        metadata << table.toLower();
    for (int i = 0; i < schema.Tables().GetCount(); ++i) {
        const TjzTable* table = schema.Tables().GetItem(i);
        if (!table || !isGenerated(*table))
            continue;
        checkName(errors, relations, *table, table->GetBaseName());
        if (metadata.contains(table->GetBaseName().toLower()))
            errors << Format("%s, свойство BaseName: так называется таблица метаданных словаря.", describe(*table));
        std::map<QString, const TjzObject*> columns;
        for (int j = 0; j < table->Fields().GetCount(); ++j)
            if (const TjzField* field = table->Fields().GetItem(j))
                checkName(errors, columns, *field, field->GetBaseName());
        for (int j = 0; j < table->Indices().GetCount(); ++j)
            if (const TjzIndex* index = table->Indices().GetItem(j);
                index && index->IndexType() != TjzIndexType::itSpatial)
                checkName(errors, relations, *index, index->GetBaseName());
    }
    // A foreign key's name is its table's own.
    std::map<const TjzTable*, std::map<QString, const TjzObject*>> constraints;
    for (int i = 0; i < schema.Relations().GetCount(); ++i)
        if (const auto* relation = static_cast<const TjzRelation*>(schema.Relations().GetItem(i));
            relation && isForeignKey(*relation) && !relation->GetBaseName().isEmpty())
            checkName(errors, constraints[relation->ChildTable()], *relation, relation->GetBaseName());
    for (TjzObjects* objects : {static_cast<TjzObjects*>(&schema.Roles()), static_cast<TjzObjects*>(&schema.Users())})
        for (int i = 0; i < objects->GetCount(); ++i)
            if (const TjzObject* object = objects->GetItem(i)) {
                checkName(errors, roles, *object, object->GetBaseName());
                if (isReservedRole(object->GetBaseName()))
                    errors << Format("%s, свойство BaseName: имя \"%s\" сервер оставляет за собой, роль с ним не "
                                     "создать и не изменить.",
                                     describe(*object), object->GetBaseName());
            }
    return errors;
}

} // namespace kivo::db
