#include "dictionary/database_commands.h"

#include "framework/core/errors.h"
#include "framework/core/files.h"
#include "framework/core/paths.h"
#include "framework/core/text.h"
#include "framework/core/xml.h"
#include "framework/database/generate.h"
#include "framework/database/metadata.h"
#include "framework/database/names.h"
#include "framework/database/provider.h"
#include "framework/database/update.h"
#include "framework/schema/files/xml_provider.h"
#include "framework/schema/objects/schema.h"

#include <QFileInfo>
#include <QRegularExpression>

namespace kivo {
namespace {

using namespace kivo::schema;

/// SCHEMA CONNECTION [--script FILE] [--drop-data], read from the arguments after the command's name.
struct DatabaseArguments {
    QString schemaFile;
    db::ConnectionSettings settings;
    QString scriptFile;
    /// The user's consent that tables and columns holding data are dropped with it.
    bool dropData = false;
    /// The user's consent that columns are converted although the check found values that would not fit.
    bool convert = false;
};

DatabaseArguments readArguments(const QStringList& arguments) {
    DatabaseArguments read;
    QStringList plain;
    for (int i = 0; i < arguments.size(); ++i) {
        if (arguments[i] == "--script" && i + 1 < arguments.size())
            read.scriptFile = arguments[++i];
        else if (arguments[i] == dropDataSwitch)
            read.dropData = true;
        else if (arguments[i] == convertSwitch)
            read.convert = true;
        else
            plain << arguments[i];
    }
    if (plain.size() != 2)
        throw EgxException("Ожидаются файл схемы и строка соединения: generate|update СХЕМА СОЕДИНЕНИЕ [--script ФАЙЛ] "
                           "[--drop-data] [--convert] [--force]");
    read.schemaFile = plain[0];
    read.settings = db::ConnectionSettings::parse(plain[1]);
    return read;
}

/// A schema file that `check` takes: one with read errors would write what it could not read as defaults, one
/// whose load removed rights or relations would take them from the database too.
std::shared_ptr<TjzSchema> openFile(const QString& path) {
    OpenedSchema opened = openSchemaFile(path);
    if (const QStringList refused = schemaRefusals(opened); !refused.isEmpty())
        throw EgxException(
            Format("%s\nБаза данных не изменена: проверка словаря \"%s\" нашла ошибки.", refused.join('\n'), path));
    return opened.schema;
}

void writeScript(const QString& path, const db::Script& script) {
    if (path.isEmpty())
        return;
    const QString full = QFileInfo(resolvePath(path)).absoluteFilePath();
    ForceDirectories(ExtractFilePath(full));
    writeFile(full, script.text().toUtf8());
}

int finish(const db::Script& script, const DatabaseArguments& read, bool applied, const CommandOutput& output) {
    writeScript(read.scriptFile, script);
    output.err(applied ? Format("Выполнено команд: %d.", script.statements.size())
                       : Format("Режим OnlySQL: сценарий из %d команд построен, база данных не изменена.",
                                script.statements.size()));
    return 0;
}

/// The statements of the data that a schema file brings beside it ("<name> - данные.sql": its classifiers'
/// attribute columns, an address system), each ending with ";" at the end of a line; none without such a file.
QStringList schemaData(const QString& schemaFile) {
    const QFileInfo schema(resolvePath(schemaFile));
    const QString data = schema.absolutePath() + '/' + schema.completeBaseName() + " - данные.sql";
    if (!QFileInfo(data).isFile())
        return {};
    QStringList statements;
    QString statement;
    for (const QString& line : readText(data).split('\n')) {
        const QString trimmed = line.trimmed();
        if (trimmed.isEmpty() || trimmed.startsWith("--"))
            continue;
        statement += (statement.isEmpty() ? QString() : QStringLiteral("\n")) + line.trimmed();
        if (trimmed.endsWith(';')) {
            statement.chop(1);
            statements << statement;
            statement.clear();
        }
    }
    if (!statement.trimmed().isEmpty())
        statements << statement;
    return statements;
}

/// Raises with the connection's refusals: a script that ran would hand the keeper's role on, or change it.
void refuseConnectedRoles(const TjzSchema& schema, const db::ConnectionSettings& settings) {
    if (!settings.realMode || settings.dbms != db::Dbms::PostgreSQL)
        return;
    db::Connection connection(settings);
    if (const QStringList refused = db::serverRoleErrors(schema, connection); !refused.isEmpty())
        throw EgxException(refused.join('\n') + "\nБаза данных не изменена.");
}

} // namespace

QStringList connectionRefusals(const TjzSchema& schema, const QString& connection) {
    db::registerDatabaseProvider();
    const db::ConnectionSettings settings = db::ConnectionSettings::parse(connection);
    if (settings.dbms != db::Dbms::PostgreSQL)
        return {};
    db::Connection database(settings);
    return db::serverRoleErrors(schema, database);
}

int generateDatabase(const QStringList& arguments, const CommandOutput& output) {
    db::registerDatabaseProvider();
    const DatabaseArguments read = readArguments(arguments);
    const auto schema = openFile(read.schemaFile);
    refuseConnectedRoles(*schema, read.settings);
    QStringList data = schemaData(read.schemaFile);
    // The tables the data brings (the address system) are read by every user of the dictionary, as its own are;
    // changing them is the database administrator's grant.
    static const QRegularExpression created(R"(^\s*CREATE\s+TABLE\s+(?:IF\s+NOT\s+EXISTS\s+)?(\w+))",
                                            QRegularExpression::CaseInsensitiveOption);
    QStringList tables;
    for (const QString& statement : data)
        if (const QRegularExpressionMatch match = created.match(statement); match.hasMatch())
            tables << match.captured(1);
    data << db::readGrants(*schema, tables, read.settings.dbms);
    // One transaction with the tables: a database never holds the dictionary without its data.
    const db::GenerateOutcome outcome = db::generateSchema(*schema, read.settings, data);
    return finish(outcome.script, read, outcome.applied, output);
}

QStringList dataDroppedByUpdate(const QString& schemaFile, const QString& connection) {
    db::registerDatabaseProvider();
    const db::ConnectionSettings settings = db::ConnectionSettings::parse(connection);
    const db::UpdatePlan plan = db::updatePlan(*openFile(schemaFile), *db::openSchema(connection), settings.dbms);
    db::Connection database(settings);
    return db::dropsWithRows(database, plan.drops);
}

namespace {

/// Raises when the login may not change the database's structure, or when the file would leave nobody who may.
void refuseStructureChange(TjzSchema& stored, TjzSchema& wanted) {
    if (const QString refusal = db::structureRefusal(stored); !refusal.isEmpty())
        throw EgxException(refusal + "\nБаза данных не изменена.");
    if (const QString refusal = db::keeperlessRefusal(wanted, stored); !refusal.isEmpty())
        throw EgxException(refusal + "\nБаза данных не изменена.");
}

/// Raises with what the update cannot do as the file asks.
void refusePlan(const db::UpdatePlan& plan) {
    if (!plan.refusals.isEmpty())
        throw EgxException(plan.refusals.join('\n') + "\nБаза данных не изменена.");
}

} // namespace

int updateDatabase(const QStringList& arguments, const CommandOutput& output) {
    db::registerDatabaseProvider();
    const DatabaseArguments read = readArguments(arguments);
    const auto wanted = openFile(read.schemaFile);
    db::UpdatePlan plan;
    if (!read.settings.realMode) {
        const auto stored = db::openSchema(read.settings.connectionString());
        refuseStructureChange(*stored, *wanted);
        plan = db::updatePlan(*wanted, *stored, read.settings.dbms);
        refusePlan(plan);
        for (const db::UpdateDrop& drop : plan.drops)
            output.err(drop.column.isEmpty() ? Format("Сценарий удаляет таблицу %s.", drop.table)
                                             : Format("Сценарий удаляет поле %s.%s.", drop.table, drop.column));
        for (const db::UpdateRetype& retype : plan.retypes)
            output.err(Format("Сценарий меняет тип поля %s.%s на %s.", retype.table, retype.column, retype.newType));
        return finish(plan.script, read, false, output);
    }
    // A refusal is told before the database is held.
    refuseStructureChange(*db::openSchema(read.settings.connectionString()), *wanted);
    refuseConnectedRoles(*wanted, read.settings);
    db::Connection connection(read.settings);
    // The plan is made in the transaction that changes the tables, from the dictionary as it is stored then: another
    // keeper's update that ended meanwhile is met, not undone. The values are read in it too: on SQLite it holds the
    // write lock from its start, on PostgreSQL every change of the structure waits for it, so nothing comes in
    // between the check and the change that it allows.
    QStringList lost;
    const bool applied = db::inSchemaChange(connection, [&] {
        {
            const auto stored = db::openSchema(read.settings.connectionString());
            refuseStructureChange(*stored, *wanted);
            plan = db::updatePlan(*wanted, *stored, read.settings.dbms);
        }
        refusePlan(plan);
        // A new type or length is met with the values first: none is cut, rounded or kept in a column that says
        // otherwise. SQLite, which would keep them, is held to the same rule, so that dictionary and data agree.
        if (const QStringList unfit = db::valuesThatDoNotFit(connection, plan.retypes); !unfit.isEmpty()) {
            writeScript(read.scriptFile, plan.script);
            output.err(
                "База данных не изменена: новый тип или длина поля не вмещает значения, которые в нём хранятся:");
            for (const QString& line : unfit)
                output.err("  " + line);
            // With the keeper's consent PostgreSQL tries the exact conversion, which fails whole on the first of
            // them; SQLite converts nothing itself, so there the check is the conversion's own failure.
            if (!read.convert) {
                output.err(Format("Исправьте значения или словарь. Ключ %s пробует точное преобразование: оно не "
                                  "выполнится, если хоть одно значение нельзя сохранить без потерь.",
                                  QString(convertSwitch)));
                return false;
            }
            if (read.settings.dbms == db::Dbms::SQLite) {
                output.err("Точное преобразование этих значений невозможно: исправьте значения или словарь.");
                return false;
            }
        }
        // The metadata is written anew under the current names: a table of an earlier name goes.
        for (const QString& former : db::formerMetadataTables(connection))
            plan.script.statements.prepend("DROP TABLE " + former);
        lost = db::dropsWithRows(connection, plan.drops);
        if (!lost.isEmpty() && !read.dropData) {
            writeScript(read.scriptFile, plan.script);
            output.err("База данных не изменена: в словаре нет того, что хранит данные, и обновление удалило бы "
                       "это вместе с данными:");
            for (const QString& line : lost)
                output.err("  " + line);
            output.err(Format("Переименованное сохраняет данные, если у него прежний идентификатор (ID). Чтобы "
                              "удалить данные, повторите команду с ключом %s.",
                              QString(dropDataSwitch)));
            return false;
        }
        for (const QString& statement : plan.script.statements) {
            // A unique key is met with the rows as they stand when it is made: after the renames before it.
            if (const auto key = plan.keyChecks.find(statement); key != plan.keyChecks.end())
                if (const QStringList conflicts = db::keyConflicts(connection, key->second); !conflicts.isEmpty()) {
                    writeScript(read.scriptFile, plan.script);
                    output.err("База данных не изменена: строки таблицы не допускают ключа, который задаёт словарь:");
                    for (const QString& line : conflicts)
                        output.err("  " + line);
                    output.err("Исправьте значения или словарь.");
                    return false;
                }
            connection.exec(statement);
        }
        return true;
    });
    if (!applied)
        return 1;
    for (const QString& line : lost)
        output.err("Удалено с данными: " + line);
    return finish(plan.script, read, true, output);
}

namespace {

/// The values that a schema file cannot hold as they are: a control character has no place in XML.
QStringList unwritableValues(TjzSchema& schema) {
    QStringList found;
    const auto walk = [&](TjzObjects& objects, const auto& self) -> void {
        for (int i = 0; i < objects.GetCount(); ++i) {
            TjzObject* object = objects.GetItem(i);
            if (!object)
                continue;
            for (const Property* property : db::metadataProperties(object->descriptor()))
                if (!property->holdsStream()) {
                    const QString text = db::metadataStoredText(*object, *property);
                    if (!std::all_of(text.begin(), text.end(), isXmlCharacter))
                        found << Format("%s \"%s\", свойство %s: управляющие символы значения не записаны, XML их "
                                        "не допускает.",
                                        object->InternalClassName(),
                                        object->GetBaseName().isEmpty() ? V2S(object->ID()) : object->GetBaseName(),
                                        property->name);
                }
        }
        for (TjzObjects* list : db::metadataSubLists(objects))
            self(*list, self);
    };
    for (int r = 0; r < schema.GetRootObjectsCount(); ++r)
        walk(*schema.GetRootObjectItem(r), walk);
    return found;
}

} // namespace

int loadDatabase(const QString& connection, const QString& out, const CommandOutput& output) {
    const auto schema = db::openSchema(connection);
    const QString full = QFileInfo(resolvePath(out)).absoluteFilePath();
    ForceDirectories(ExtractFilePath(full));
    // The file is the one the user named: a "%s" in it is no place for the server's prefix.
    schema->SetPrefixName({});
    schema->SaveAs(GenXmlConnectionStr(full), false);
    // Asked after the save: a window's reading of a list may normalise it, the save writes it as stored.
    const QStringList lost = unwritableValues(*schema);
    for (const QString& line : lost)
        output.err(line);
    output.err(Format("Словарь базы данных записан в \"%s\"%s.", out, lost.isEmpty() ? "" : " не полностью"));
    return lost.isEmpty() ? 0 : 1;
}

} // namespace kivo
