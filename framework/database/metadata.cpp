#include "framework/database/metadata.h"

#include "framework/core/errors.h"
#include "framework/core/numbers.h"
#include "framework/core/quoting.h"
#include "framework/core/text.h"
#include "framework/database/provider.h"
#include "framework/schema/application/coord_systems.h"
#include "framework/schema/application/klasses.h"
#include "framework/schema/core/collection.h"
#include "framework/schema/files/hex_coding.h"
#include "framework/schema/files/xml_provider.h"
#include "framework/schema/objects/indices.h"
#include "framework/schema/objects/schema.h"

#include <QSqlQuery>
#include <QSqlRecord>

namespace kivo::db {

using namespace kivo::schema;

namespace {

/// Storage names that differ from the class's own: the metadata tables that readers know, and the columns that
/// fixed SQL reads.
struct Rename {
    const char* itemClass;
    const char* property; ///< empty: the table's name
    const char* stored;
};
constexpr Rename renames[] = {
    {"TjzTable", "", "rTables"},
    {"TjzField", "", "rFields"},
    {"TjzField", "TableID", "Table_ID"},
    {"TjzIndex", "", "rIndexes"},
    {"TjzRelation", "", "rRelations"},
    {"TjzFieldMode", "", "rFieldMode"},
    {"TjzAspect", "", "rAspects"},
    {"TjzUser", "", "rUsers"},
    {"TjzUser", "BaseName", "NAME"},
    {"TjzUser", "Name", "OBJECT_NAME"},
    {"TjzUser", "Title", "UFULLNAME"},
    {"TjzRole", "", "rRoles"},
    {"TjzUsersRolesLink", "", "rUserLink"},
    {"TjzRight", "", "rRights"},
    {"TjzSetting", "", "rSettings"},
    {"TjzGraphSchema", "", "rGraphSchemas"},
    {"TjzOuterDataSource", "", "ROUTERDATASOURCES"},
    {"TjzExtendedProperty", "", "REXTENDEDPROPERTIES"},
    {"TjzMapinfoCoordSystem", "", "RMAPCOORDSYS"},
    {"TjzGeomediaCoordSystem", "", "RGEOMEDIACOORSYS"},
    {"TjzWKTCoordSystem", "", "RWKTCOORTSYS"},
    {"TjzCoordSystemSet", "", "RCOORDSYSSET"},
    {"TjzTableCoordSystem", "", "RCOORDSYSTABLE"},
};
/// Metadata tables that databases made by earlier versions hold under another name: read when the table of the
/// name is missing, and dropped when the metadata is written anew.
constexpr Rename formerNames[] = {
    {"TjzUsersRolesLink", "", "rUsersRolesLinks"},
};
constexpr char indexLinkTable[] = "rIndexLink";
/// The four classifier tables that the look-ups read: classifiers, their attribute columns, elements, values.
constexpr char klassNamesTable[] = "KLASSNAMES";
constexpr char klassFieldDefsTable[] = "KLASSFIELDDEFS";
constexpr char klassElementsTable[] = "KLASSELEMENTS";
constexpr char klassFieldsTable[] = "klassFields";

/// A classifier's key as the look-ups compare it: an integer; nothing is Null.
QString klassKey(const Variant& key) {
    if (key.isNothing())
        return "Null";
    return QString::number(V2I64(key));
}
/// The properties of the root collections themselves (whether MapInfo projections are supported, …).
constexpr char collectionsTable[] = "RCOLLECTIONPROPERTIES";

/// The lists that a root collection owns beside its items, each with a metadata table of its own.
std::vector<TjzObjects*> subLists(TjzObjects& objects) {
    if (auto* systems = dynamic_cast<TjzCoordSystems*>(&objects))
        return {&systems->MapinfoCoordSystems(), &systems->GeomediaCoordSystems(), &systems->WKTCoordSystems(),
                &systems->CoordSysSet()};
    return {};
}

std::vector<const Property*> collectionProperties(const TjzObjects& objects) {
    std::vector<const Property*> stored;
    for (const Property& property : objects.descriptor().properties())
        if (!property.secret && !property.holdsObject() && !property.holdsStream() && property.readable() &&
            property.writable())
            stored.push_back(&property);
    return stored;
}

QString renamed(const QString& itemClass, const QString& property, const QString& fallback) {
    for (const Rename& rename : renames)
        if (itemClass == rename.itemClass && property == rename.property)
            return rename.stored;
    return fallback;
}

/// The stored properties: readable, writable, not an object, never a password. Streams are kept as hex text.
std::vector<const Property*> storedProperties(const ClassDescriptor& itemClass) {
    std::vector<const Property*> stored;
    for (const Property& property : itemClass.properties())
        if (!property.secret && !property.holdsObject() &&
            (property.holdsStream() || (property.readable() && property.writable())))
            stored.push_back(&property);
    return stored;
}

QString valueLiteral(TjzObject& object, const Property& property) {
    if (property.holdsStream()) {
        StreamProperty* stream = property.stream(object);
        const QByteArray bytes = stream ? stream->content() : QByteArray();
        return bytes.isEmpty() ? "NULL" : sqlString(QString::fromLatin1(StreamToHex(bytes)));
    }
    // "Name" is the component's name, which objects no longer have; the column holds the name that fixed SQL reads.
    if (property.name == QLatin1String("Name"))
        return sqlString(object.GetBaseName());
    const Variant value = property.get(object);
    return value.isNull() ? "NULL" : sqlString(storedText(property, value));
}

void setStoredText(TgxPropertyObject& object, const Property& property, const QString& text) {
    if (property.holdsStream()) {
        if (StreamProperty* stream = property.stream(object); stream && !text.isEmpty())
            stream->setContent(HexToStream(text.toLatin1()));
        return;
    }
    if (property.kind != PropertyKind::Text) {
        const std::optional<int> number = TryStrToInt(text);
        if (number && (property.kind != PropertyKind::Variant || QString::number(*number) == text)) {
            object.SetPropertyValueByName(property.name, *number);
            return;
        }
    }
    object.SetPropertyValueByName(property.name, text);
}

bool tableExists(Connection& connection, const QString& name) {
    QSqlQuery query = connection.dbms() == Dbms::SQLite
                          ? connection.select("SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = ? "
                                              "COLLATE NOCASE",
                                              {name})
                          : connection.select("SELECT 1 FROM information_schema.tables WHERE table_schema = "
                                              "current_schema() AND table_name = ?",
                                              {foldedName(name)});
    return query.next();
}

Variant keyOfText(const QString& text) {
    const std::optional<int> number = TryStrToInt(text);
    if (number && QString::number(*number) == text)
        return *number;
    return text;
}

} // namespace

QString metadataTableName(const TjzObjects& objects) {
    const QString itemClass = objects.GetObjectClass().name();
    return renamed(itemClass, "", 'r' + QString(itemClass).remove(QRegularExpression("^Tjz")) + 's');
}

QStringList metadataColumns(const TjzObjects& objects) {
    const ClassDescriptor& itemClass = objects.GetObjectClass();
    QStringList columns;
    for (const Property* property : storedProperties(itemClass))
        columns << physicalName(renamed(itemClass.name(), property->name, property->name));
    return columns;
}

namespace {

void writeCollection(Script& script, TjzObjects& objects) {
    const QString table = physicalName(metadataTableName(objects));
    const QStringList columns = metadataColumns(objects);
    QStringList definitions{"    SEQ_NO integer NOT NULL PRIMARY KEY"};
    for (const QString& column : columns)
        definitions << "    " + column + " text";
    script.statements << Format("CREATE TABLE %s (\n%s\n)", table, definitions.join(",\n"));
    const std::vector<const Property*> properties = storedProperties(objects.GetObjectClass());
    for (int i = 0, seq = 0; i < objects.GetCount(); ++i) {
        TjzObject* object = objects.GetItem(i);
        if (!object || object->ObjectMode() != TjzObjectMode::omPersistent)
            continue;
        QStringList values{QString::number(++seq)};
        for (const Property* property : properties)
            values << valueLiteral(*object, *property);
        script.statements << Format("INSERT INTO %s (SEQ_NO, %s) VALUES (%s)", table, columns.join(", "),
                                    values.join(", "));
    }
    for (TjzObjects* list : subLists(objects))
        writeCollection(script, *list);
}

} // namespace

namespace {

void collectionTables(QStringList& names, TjzObjects& objects) {
    names << physicalName(metadataTableName(objects));
    for (TjzObjects* list : subLists(objects))
        collectionTables(names, *list);
}

} // namespace

QStringList metadataTableNames(const TjzSchema& schema) {
    QStringList names{collectionsTable};
    for (int r = 0; r < schema.GetRootObjectsCount(); ++r)
        collectionTables(names, *schema.GetRootObjectItem(r));
    return names << indexLinkTable << klassNamesTable << klassElementsTable << klassFieldDefsTable << klassFieldsTable;
}

Script metadataScript(const TjzSchema& schema, Dbms dbms) {
    Script script;
    // Values are read as a save reads them: lists as stored, not as a window normalises them.
    struct Saving {
        TjzSchema& schema;
        TjzSchemaState state = schema.State();
        ~Saving() {
            if (schema.State() != state)
                schema.SetState(state);
        }
    } saving{const_cast<TjzSchema&>(schema)};
    if (saving.state == TjzSchemaState::ssOpen)
        saving.schema.SetState(TjzSchemaState::ssSave);
    script.statements << Format("CREATE TABLE %s (\n    COLLECTION text NOT NULL,\n    PROPERTY text NOT NULL,\n"
                                "    VALUE_ text,\n    PRIMARY KEY (COLLECTION, PROPERTY)\n)",
                                QString(collectionsTable));
    for (int r = 0; r < schema.GetRootObjectsCount(); ++r) {
        TjzObjects& objects = *schema.GetRootObjectItem(r);
        writeCollection(script, objects);
        for (const Property* property : collectionProperties(objects))
            if (const Variant value = property->get(objects); !value.isNull())
                script.statements << Format("INSERT INTO %s (COLLECTION, PROPERTY, VALUE_) VALUES (%s, %s, %s)",
                                            QString(collectionsTable), sqlString(objects.descriptor().name()),
                                            sqlString(property->name), sqlString(storedText(*property, value)));
    }
    script.statements << Format(
        "CREATE TABLE %s (\n    SEQ_NO integer NOT NULL PRIMARY KEY,\n    INDEX_ID text NOT NULL,\n"
        "    FIELD_ID text NOT NULL,\n    SORT_ORDER smallint NOT NULL\n)",
        QString(indexLinkTable));
    TjzIndices& indices = schema.Indices();
    for (int i = 0, seq = 0; i < indices.GetCount(); ++i) {
        const auto* index = static_cast<const TjzIndex*>(indices.GetItem(i));
        for (int j = 0; index && j < index->IndexFieldCount(); ++j)
            script.statements << Format(
                "INSERT INTO %s (SEQ_NO, INDEX_ID, FIELD_ID, SORT_ORDER) VALUES (%d, %s, %s, %d)",
                QString(indexLinkTable), ++seq, sqlString(V2S(index->ID())),
                sqlString(V2S(index->GetIndexField(j).FieldID())),
                static_cast<int>(index->GetIndexField(j).SortOrder()));
    }
    script.statements << Format(
        "CREATE TABLE %s (\n    ID bigint NOT NULL PRIMARY KEY,\n    NAME text,\n    DESCRIPT text\n)",
        QString(klassNamesTable));
    script.statements << Format(
        "CREATE TABLE %s (\n    SEQ_NO integer NOT NULL PRIMARY KEY,\n    ID bigint NOT NULL,\n    KLASS_ID bigint NOT "
        "NULL,\n    IDK bigint NOT NULL,\n    PARENT_ID bigint,\n    NAME text,\n    SHORTNAME text\n)",
        QString(klassElementsTable));
    // Attribute columns and their values are data of the database, not of the dictionary: made once, never dropped.
    script.statements << Format("CREATE TABLE IF NOT EXISTS %s (\n    ID bigint NOT NULL PRIMARY KEY,\n    KLASS_ID "
                                "bigint NOT NULL,\n    NAME text,\n    DESCRIPT text,\n    DATATYPE integer\n)",
                                QString(klassFieldDefsTable));
    script.statements << Format("CREATE TABLE IF NOT EXISTS %s (\n    ID bigint NOT NULL PRIMARY KEY,\n    ELEMENT_ID "
                                "bigint NOT NULL,\n    FIELDDEF_ID bigint NOT NULL,\n    DATAVALUE text\n)",
                                QString(klassFieldsTable));
    TjzKlasses& klasses = schema.Klasses();
    for (int i = 0; i < klasses.GetCount(); ++i)
        if (auto* klass = static_cast<TjzKlass*>(klasses.GetItem(i)))
            script.statements << klassElementStatements(*klass, true).mid(2);
    (void)dbms;
    return script;
}

namespace {

void dropCollection(Script& script, TjzObjects& objects) {
    script.statements << "DROP TABLE IF EXISTS " + physicalName(metadataTableName(objects));
    for (TjzObjects* list : subLists(objects))
        dropCollection(script, *list);
}

} // namespace

Script dropMetadataScript(const TjzSchema& schema) {
    Script script;
    for (const char* table : {collectionsTable, indexLinkTable, klassNamesTable, klassElementsTable})
        script.statements << QString("DROP TABLE IF EXISTS ") + table;
    for (int r = 0; r < schema.GetRootObjectsCount(); ++r)
        dropCollection(script, *schema.GetRootObjectItem(r));
    return script;
}

QStringList formerMetadataTables(Connection& connection) {
    QStringList found;
    for (const Rename& former : formerNames)
        if (tableExists(connection, former.stored))
            found << former.stored;
    return found;
}

namespace {

void readCollection(Connection& connection, TjzObjects& objects) {
    QString table = physicalName(metadataTableName(objects));
    for (const Rename& former : formerNames)
        if (!tableExists(connection, table) && objects.GetObjectClass().name() == former.itemClass)
            table = former.stored;
    if (!tableExists(connection, table))
        return;
    const std::vector<const Property*> properties = storedProperties(objects.GetObjectClass());
    const QStringList columns = metadataColumns(objects);
    QSqlQuery query = connection.select(Format("SELECT %s FROM %s ORDER BY SEQ_NO", columns.join(", "), table));
    while (query.next()) {
        ObjectPtr object =
            TjzObject::createOf(objects.GetObjectClass(), objects.GetSchema(), TjzObjectMode::omPersistent);
        for (std::size_t c = 0; c < properties.size(); ++c)
            if (const QVariant value = query.value(static_cast<int>(c)); !value.isNull())
                setStoredText(*object, *properties[c], value.toString());
        objects.Add(*object);
    }
    for (TjzObjects* list : subLists(objects))
        readCollection(connection, *list);
}

} // namespace

void loadCollection(Connection& connection, TjzObjects& objects) {
    if (!tableExists(connection, "rTables"))
        throw EgxException("В базе данных нет словаря: таблица rTables не найдена.");
    TjzCustomSchema* schema = objects.GetSchema();
    if (tableExists(connection, collectionsTable)) {
        QSqlQuery query =
            connection.select(Format("SELECT PROPERTY, VALUE_ FROM %s WHERE COLLECTION = ?", QString(collectionsTable)),
                              {objects.descriptor().name()});
        while (query.next())
            for (const Property* property : collectionProperties(objects))
                if (property->name == query.value(0).toString())
                    setStoredText(objects, *property, query.value(1).toString());
    }
    readCollection(connection, objects);
    if (objects.GetObjectClass().name() == "TjzKlass" && tableExists(connection, klassElementsTable)) {
        QSqlQuery elements =
            connection.select(Format("SELECT KLASS_ID, ID, IDK, PARENT_ID, SHORTNAME, NAME FROM %s ORDER BY SEQ_NO",
                                     QString(klassElementsTable)));
        while (elements.next()) {
            auto* klass = static_cast<TjzKlass*>(objects.GetItemByID(keyOfText(elements.value(0).toString())));
            if (!klass)
                continue;
            auto element = TjzObject::create<TjzKlassElement>(schema, TjzObjectMode::omPersistent);
            element->SetBaseName(elements.value(5).toString());
            element->SetID(keyOfText(elements.value(1).toString()));
            element->SetIDK(elements.value(2).toLongLong());
            element->SetKlass(klass);
            element->SetKlassID(klass->ID());
            if (!elements.value(3).isNull())
                element->SetParentID(keyOfText(elements.value(3).toString()));
            element->SetShortName(elements.value(4).toString());
            klass->KlassElements().Add(*element);
        }
    }
    if (objects.GetObjectClass().name() != "TjzIndex" || !tableExists(connection, indexLinkTable))
        return;
    QSqlQuery links = connection.select(
        Format("SELECT INDEX_ID, FIELD_ID, SORT_ORDER FROM %s ORDER BY SEQ_NO", QString(indexLinkTable)));
    while (links.next())
        if (auto* index = static_cast<TjzIndex*>(objects.GetItemByID(keyOfText(links.value(0).toString()))))
            index->AddIndexField(keyOfText(links.value(1).toString()),
                                 links.value(2).toInt() == 1 ? TjzSortOrder::soDesc : TjzSortOrder::soAsc);
}

const ClassDescriptor* metadataItemClass(const TjzObjects& objects) {
    return &objects.GetObjectClass();
}

QString metadataTableOf(const ClassDescriptor& itemClass) {
    return renamed(itemClass.name(), "", 'r' + QString(itemClass.name()).remove(QRegularExpression("^Tjz")) + 's');
}

std::vector<const Property*> metadataProperties(const ClassDescriptor& itemClass) {
    return storedProperties(itemClass);
}

QString metadataColumn(const ClassDescriptor& itemClass, const Property& property) {
    return physicalName(renamed(itemClass.name(), property.name, property.name));
}

QString metadataStoredText(TjzObject& object, const Property& property) {
    if (property.holdsStream()) {
        StreamProperty* stream = property.stream(object);
        const QByteArray bytes = stream ? stream->content() : QByteArray();
        return QString::fromLatin1(StreamToHex(bytes));
    }
    if (property.name == QLatin1String("Name"))
        return object.GetBaseName();
    const Variant value = property.get(object);
    return value.isNull() ? QString() : storedText(property, value);
}

std::vector<TjzObjects*> metadataSubLists(TjzObjects& objects) {
    return subLists(objects);
}

QStringList indexLinkStatements(const TjzIndex& index) {
    QStringList statements{
        Format("DELETE FROM %s WHERE INDEX_ID = %s", QString(indexLinkTable), sqlString(V2S(index.ID())))};
    for (int j = 0; j < index.IndexFieldCount(); ++j)
        statements << Format(
            "INSERT INTO %s (SEQ_NO, INDEX_ID, FIELD_ID, SORT_ORDER) VALUES ((SELECT COALESCE(MAX(SEQ_NO), "
            "0) + 1 FROM %s), %s, %s, %d)",
            QString(indexLinkTable), QString(indexLinkTable), sqlString(V2S(index.ID())),
            sqlString(V2S(index.GetIndexField(j).FieldID())), static_cast<int>(index.GetIndexField(j).SortOrder()));
    return statements;
}

QStringList klassElementStatements(TjzKlass& klass, bool withRows) {
    const QString key = klassKey(klass.ID());
    QStringList statements{Format("DELETE FROM %s WHERE KLASS_ID = %s", QString(klassElementsTable), key),
                           Format("DELETE FROM %s WHERE ID = %s", QString(klassNamesTable), key)};
    if (!withRows)
        return statements;
    statements << Format("INSERT INTO %s (ID, NAME, DESCRIPT) VALUES (%s, %s, %s)", QString(klassNamesTable), key,
                         sqlString(klass.GetBaseName()), sqlString(klass.Hint()));
    for (int j = 0; j < klass.KlassElements().GetCount(); ++j)
        if (const TjzKlassElement* element = klass.KlassElements().GetItem(j)) {
            const Variant parent = element->GetParentID();
            statements << Format("INSERT INTO %s (SEQ_NO, ID, KLASS_ID, IDK, PARENT_ID, NAME, SHORTNAME) VALUES "
                                 "((SELECT COALESCE(MAX(SEQ_NO), 0) + 1 FROM %s), %s, %s, %s, %s, %s, %s)",
                                 QString(klassElementsTable), QString(klassElementsTable), klassKey(element->ID()), key,
                                 QString::number(element->IDK()),
                                 V2I64(parent) <= 0 ? QString("Null") : klassKey(parent),
                                 sqlString(element->GetBaseName()), sqlString(element->ShortName()));
        }
    return statements;
}

bool storedUserLocked(Connection& connection, const QString& name) {
    const ClassDescriptor& users = schema::TjzUser::staticDescriptor();
    const QString table = metadataTableOf(users);
    if (name.isEmpty() || !tableExists(connection, table))
        return false;
    QString locked, named;
    for (const Property* property : storedProperties(users))
        if (property->name == QLatin1String("Locked"))
            locked = metadataColumn(users, *property);
        else if (property->name == QLatin1String("BaseName"))
            named = metadataColumn(users, *property);
    QSqlQuery query = connection.select(
        Format("SELECT %s FROM %s WHERE upper(%s) = upper(?)", locked, physicalName(table), named), {name});
    while (query.next())
        if (const QString value = query.value(0).toString().trimmed(); value == "1" || CText(value, "true"))
            return true;
    return false;
}

std::shared_ptr<TjzSchema> openSchema(const QString& connectStr) {
    registerDatabaseProvider();
    auto opened = TjzSchema::createSchema(TjzSchemaWorkMode::wmSystem);
    opened->Open(connectStr, true);
    for (const LoadError& error : opened->LoadErrors())
        throw EgxException(error.message);
    return opened;
}

} // namespace kivo::db
