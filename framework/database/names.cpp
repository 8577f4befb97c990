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

/// The letters of the Cyrillic and Greek alphabets that print as a Latin one, by the Latin letter.
constexpr std::pair<char16_t, char> lookAlikes[] = {
    {u'А', 'a'}, {u'В', 'b'}, {u'Е', 'e'}, {u'К', 'k'}, {u'М', 'm'}, {u'Н', 'h'}, {u'О', 'o'}, {u'Р', 'p'}, {u'С', 'c'},
    {u'Т', 't'}, {u'Х', 'x'}, {u'Ѕ', 's'}, {u'І', 'i'}, {u'Ј', 'j'}, {u'Ү', 'y'}, {u'а', 'a'}, {u'е', 'e'}, {u'о', 'o'},
    {u'р', 'p'}, {u'с', 'c'}, {u'у', 'y'}, {u'х', 'x'}, {u'ѕ', 's'}, {u'і', 'i'}, {u'ј', 'j'}, {u'һ', 'h'}, {u'ԁ', 'd'},
    {u'ԛ', 'q'}, {u'ԝ', 'w'}, {u'Α', 'a'}, {u'Β', 'b'}, {u'Ε', 'e'}, {u'Ζ', 'z'}, {u'Η', 'h'}, {u'Ι', 'i'}, {u'Κ', 'k'},
    {u'Μ', 'm'}, {u'Ν', 'n'}, {u'Ο', 'o'}, {u'Ρ', 'p'}, {u'Τ', 't'}, {u'Υ', 'y'}, {u'Χ', 'x'}, {u'ο', 'o'}};

/// The name as it looks: every look-alike letter read as its Latin one, in lower case.
QString lookOf(const QString& name) {
    QString look = name.toLower();
    for (QChar& c : look)
        for (const auto& [letter, latin] : lookAlikes)
            if (c == QChar(letter) || c == QChar(letter).toLower())
                c = QChar(latin);
    return look;
}

/// The names of one list: as the server keeps them, and as they look.
struct NameList {
    std::map<QString, const TjzObject*> kept;
    std::map<QString, const TjzObject*> looks;
};

/// Checks one name; the kept names of one kind of object must differ, as PostgreSQL keeps them in one list, and
/// so must their looks: two that read alike but are not one name would be taken for each other.
void checkName(QStringList& errors, NameList& names, const TjzObject& object, const QString& name) {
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
    const auto [found, added] = names.kept.emplace(keptName(stored), &object);
    if (!added && found->second != &object) {
        errors << Format("%s, свойство BaseName: в базе данных имя совпадёт с именем объекта %s.", describe(object),
                         describe(*found->second));
        return;
    }
    const auto [alike, first] = names.looks.emplace(lookOf(stored), &object);
    if (!first && alike->second != &object)
        errors << Format("%s, свойство BaseName: имя отличается от имени объекта %s только похожими буквами разных "
                         "алфавитов, и их не различить.",
                         describe(object), describe(*alike->second));
}

/// The columns PostgreSQL gives every table itself: a field of that name cannot be made.
bool isSystemColumn(const QString& name) {
    static const QStringList columns{"tableoid", "xmin", "cmin", "xmax", "cmax", "ctid"};
    return columns.contains(name.toLower());
}

/// Lengths and precisions past what PostgreSQL takes.
void checkSize(QStringList& errors, const TjzField& field) {
    constexpr int longestText = 10485760;
    constexpr int largestPrecision = 1000;
    const TjzFieldDataType type = field.DataType();
    if ((type == TjzFieldDataType::fdString || type == TjzFieldDataType::fdChar) && field.Length() > longestText)
        errors << Format("%s, свойство Length: длина %d больше той, что PostgreSQL допускает (%d).", describe(field),
                         field.Length(), longestText);
    if (type == TjzFieldDataType::fdDecimal && field.Precision() > largestPrecision)
        errors << Format("%s, свойство Precision: точность %d больше той, что PostgreSQL допускает (%d).",
                         describe(field), field.Precision(), largestPrecision);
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
    NameList relations;
    NameList roles;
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
        NameList columns;
        for (int j = 0; j < table->Fields().GetCount(); ++j)
            if (const TjzField* field = table->Fields().GetItem(j)) {
                checkName(errors, columns, *field, field->GetBaseName());
                if (isSystemColumn(field->GetBaseName()))
                    errors << Format("%s, свойство BaseName: так PostgreSQL называет свой столбец каждой таблицы.",
                                     describe(*field));
                checkSize(errors, *field);
            }
        for (int j = 0; j < table->Indices().GetCount(); ++j)
            if (const TjzIndex* index = table->Indices().GetItem(j);
                index && index->IndexType() != TjzIndexType::itSpatial)
                checkName(errors, relations, *index, index->GetBaseName());
    }
    // SQLite changes a table by building it anew beside the old one, under the name with "_new".
    for (int i = 0; i < schema.Tables().GetCount(); ++i)
        for (int j = 0; j < schema.Tables().GetCount(); ++j)
            if (const TjzTable* table = schema.Tables().GetItem(i), *other = schema.Tables().GetItem(j);
                table && other && isGenerated(*table) && isGenerated(*other) && isSqlName(table->GetBaseName()) &&
                isSqlName(other->GetBaseName()) &&
                CText(physicalName(other->GetBaseName()), physicalName(table->GetBaseName()) + "_new"))
                errors << Format("%s, свойство BaseName: так называется таблица, в которой SQLite перестраивает "
                                 "таблицу %s при изменении её полей.",
                                 describe(*other), table->GetBaseName());
    // A foreign key's name is its table's own.
    std::map<const TjzTable*, NameList> constraints;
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
                // A user logs in under his name: a reserved word would be kept with "_", a name he cannot give.
                else if (objects == &schema.Users() && isSqlName(object->GetBaseName()) &&
                         physicalName(object->GetBaseName()) != object->GetBaseName())
                    errors << Format("%s, свойство BaseName: сервер хранит имя \"%s\" как \"%s\", и войти под "
                                     "своим именем пользователь не сможет.",
                                     describe(*object), object->GetBaseName(),
                                     foldedName(physicalName(object->GetBaseName())));
            }
    return errors;
}

} // namespace kivo::db
