#include "dictionary/commands.h"

#include "dictionary/convert.h"
#include "dictionary/database_commands.h"

#include "framework/core/errors.h"
#include "framework/core/files.h"
#include "framework/core/paths.h"
#include "framework/core/text.h"
#include "framework/database/names.h"
#include "framework/schema/application/klasses.h"
#include "framework/schema/files/xml_provider.h"
#include "framework/schema/objects/enumerations.h"
#include "framework/schema/objects/field_modes.h"
#include "framework/schema/objects/fields.h"
#include "framework/schema/objects/indices.h"
#include "framework/schema/objects/relations.h"
#include "framework/schema/objects/rights.h"
#include "framework/schema/objects/schema.h"
#include "framework/schema/objects/tables.h"
#include "framework/schema/objects/users.h"

#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>

#include <cerrno>

#include <fcntl.h>
#include <unistd.h>

namespace kivo {
namespace {

using namespace kivo::schema;

constexpr char help[] =
    "vrKivoDictionary — словарь данных в файле схемы.\n"
    "\n"
    "Команды:\n"
    "  check ФАЙЛ [СОЕДИНЕНИЕ]       открыть файл схемы, проверить словарь и перечислить ошибки\n"
    "                                с объектом и свойством каждой; с соединением также роли,\n"
    "                                которые словарь не может выдавать на этом сервере\n"
    "  save ФАЙЛ ВЫХОД [--force]     открыть и сохранить; файл первой версии сохраняется в текущей;\n"
    "                                ВЫХОД, изменённый другим после начала команды, заменяется\n"
    "                                только с ключом --force\n"
    "  merge ЦЕЛЬ ИСТОЧНИК ВЫХОД [--force]\n"
    "                                добавить схему ИСТОЧНИК к схеме ЦЕЛЬ и сохранить в ВЫХОД;\n"
    "                                перечислить то, что не удалось добавить\n"
    "  list ФАЙЛ                     перечислить таблицы с полями, индексами и связями,\n"
    "                                пользователей с ролями\n"
    "  convert ВЫПИСКА... [--store ПАПКА] [--database СОЕДИНЕНИЕ] [--coordsys ПРОЕКЦИЯ]\n"
    "                                записать кадастровые планы территории в локальное хранилище\n"
    "                                и (или) в базу данных\n"
    "  generate ФАЙЛ СОЕДИНЕНИЕ [--script СЦЕНАРИЙ]\n"
    "                                создать в базе данных таблицы словаря и его метаданные\n"
    "  update ФАЙЛ СОЕДИНЕНИЕ [--script СЦЕНАРИЙ] [--drop-data]\n"
    "                                сравнить базу данных с файлом и внести различия;\n"
    "                                таблицы со строками и поля со значениями удаляются\n"
    "                                только с ключом --drop-data\n"
    "  load СОЕДИНЕНИЕ ВЫХОД         записать словарь базы данных в файл схемы\n"
    "                                (СОЕДИНЕНИЕ: jzProvider=kivoSQL;DBMS=SQLite;FileName=...;WorkMode=RealMode;)\n"
    "\n"
    "Сообщения выводятся в стандартный поток ошибок. Код завершения: 0 — команда выполнена и\n"
    "ошибок нет, 1 — иначе.";

TjzXMLProvider* xmlProvider(TjzSchema& schema) {
    return dynamic_cast<TjzXMLProvider*>(schema.GetProvider());
}

/// A field as the keeper knows it: its table's name and its own; its ID where the schema has no such field.
QString fieldText(TjzSchema& schema, const Variant& id) {
    const TjzField* field = V2S(id).isEmpty() ? nullptr : schema.Fields().GetItemByID(id);
    if (!field)
        return Format("поле с идентификатором %s, которого нет", V2S(id).isEmpty() ? QString("«»") : V2S(id));
    return Format("%s.%s", field->Table() ? field->Table()->GetBaseName() : "(таблица " + V2S(field->TableID()) + ")",
                  field->GetBaseName());
}

QString roleText(TjzSchema& schema, const Variant& id) {
    const auto* role = static_cast<const TjzRole*>(schema.Roles().GetItemByID(id));
    return role ? role->GetBaseName() : Format("с идентификатором %s, которой нет", V2S(id));
}

} // namespace

QString describeObject(TjzSchema& schema, const TjzObject& object) {
    const QString name = object.GetBaseName().isEmpty() ? V2S(object.ID()) : object.GetBaseName();
    if (const auto* right = dynamic_cast<const TjzRight*>(&object))
        return Format("TjzRight %s (%s роли %s на «%s»)", V2S(right->ID()),
                      rightTypeNames.value(static_cast<int>(right->RightType())), roleText(schema, right->RoleID()),
                      right->ObjectFullName());
    if (const auto* relation = dynamic_cast<const TjzRelation*>(&object))
        return Format("TjzRelation \"%s\" (%s -> %s)", name, fieldText(schema, relation->ChildFieldID()),
                      fieldText(schema, relation->ParentFieldID()));
    if (const auto* field = dynamic_cast<const TjzField*>(&object))
        return Format("TjzField \"%s\" (%s)", name, fieldText(schema, field->ID()));
    if (const auto* index = dynamic_cast<const TjzIndex*>(&object))
        return Format("TjzIndex \"%s\" (таблица %s)", name,
                      index->Table() ? index->Table()->GetBaseName() : V2S(index->TableID()));
    if (const auto* link = dynamic_cast<const TjzUsersRolesLink*>(&object)) {
        const auto* user = static_cast<const TjzUser*>(schema.Users().GetItemByID(link->UserID()));
        return Format("TjzUsersRolesLink (пользователь %s, роль %s)",
                      user ? user->GetBaseName() : Format("с идентификатором %d, которого нет", link->UserID()),
                      roleText(schema, link->RoleID()));
    }
    return Format("%s \"%s\"", object.InternalClassName(), name);
}

namespace {

/// The refusals that adding each object would raise now, and the pre-save check.
QStringList checkSchema(TjzSchema& schema) {
    QStringList errors;
    const auto each = [&](TjzObjects& objects, const std::function<void(TjzObject&)>& check) {
        for (int i = 0; i < objects.GetCount(); ++i)
            if (TjzObject* object = objects.GetItem(i))
                try {
                    check(*object);
                } catch (const EjzSchemaException& error) {
                    // The object the check raised for, else the one being checked: the keeper must find it.
                    const auto* named = dynamic_cast<const TjzObject*>(error.JZObject());
                    const QString property = error.ErrorCount() ? error.GetErrorItem(0).PropertyName() : QString();
                    errors << Format("%s%s: %s", describeObject(schema, named ? *named : *object),
                                     property.isEmpty() ? QString() : ", свойство " + property, error.message());
                }
    };
    each(schema.Tables(), [&](TjzObject& table) { schema.Tables().InternalCheckAdd(table); });
    each(schema.Tables(), [&](TjzObject& object) {
        auto& table = static_cast<TjzTable&>(object);
        each(table.Fields(), [&](TjzObject& field) { table.Fields().InternalCheckAdd(field); });
        each(table.Indices(), [&](TjzObject& index) { table.Indices().InternalCheckAdd(index); });
    });
    each(schema.Fields(), [&](TjzObject& object) {
        if (!static_cast<TjzField&>(object).Table())
            errors << Format("TjzField \"%s\" (ID %s), свойство TableID: нет таблицы с идентификатором %s",
                             object.GetBaseName(), V2S(object.ID()), V2S(static_cast<TjzField&>(object).TableID()));
    });
    each(schema.Relations(), [&](TjzObject& relation) { schema.Relations().InternalCheckAdd(relation); });
    each(schema.Klasses(), [&](TjzObject& klass) { schema.Klasses().InternalCheckAdd(klass); });
    each(schema.Rights(), [&](TjzObject& object) {
        TjzCheckObjectResult result{};
        if (!static_cast<TjzRight&>(object).CheckObjects(result))
            errors << Format("%s, свойство ObjectFullName: нет объекта \"%s\" или роли %s",
                             describeObject(schema, object), static_cast<TjzRight&>(object).ObjectFullName(),
                             V2S(static_cast<TjzRight&>(object).RoleID()));
    });
    QStringList saveErrors;
    schema.CheckSave(saveErrors);
    return errors + saveErrors + db::databaseNameErrors(schema);
}

/// Why no file can be written at the path, in the system's words (no space, no right); empty when one can, or when
/// another program holds it.
QString writeFailure(const QString& path) {
    const QByteArray name = QFile::encodeName(path);
    const int made = ::open(name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (made < 0)
        return errno == EEXIST ? QString() : GetLastErrorEx();
    constexpr char probe[64] = {};
    const QString reason = ::write(made, probe, sizeof probe) == sizeof probe ? QString() : GetLastErrorEx();
    ::close(made);
    ::unlink(name.constData());
    return reason;
}

/// Replaces the file only when it is as it was when the command began (or the keeper said `--force`): another
/// keeper's save in between is not lost silently. Saves of one file wait for each other.
bool saveSchema(TjzSchema& schema, const QString& path, const FileStamp& seen, bool force,
                const CommandOutput& output) {
    const QString full = QFileInfo(resolvePath(path)).absoluteFilePath();
    ForceDirectories(ExtractFilePath(full));
    QLockFile lock(full + ".lock");
    lock.setStaleLockTime(60000);
    if (!lock.tryLock(30000)) {
        const QString reason = lock.error() == QLockFile::LockFailedError ? QString() : writeFailure(full + ".lock");
        output.err(reason.isEmpty() ? Format("Файл \"%s\" не записан: его сейчас сохраняет другая программа.", path)
                                    : Format("Файл \"%s\" не записан: в папке \"%s\" нельзя создать файл: %s.", path,
                                             QFileInfo(full).absolutePath(), reason));
        return false;
    }
    if (!force && FileStamp::of(full) != seen) {
        output.err(Format("Файл \"%s\" не записан: он изменён после того, как команда его открыла, и сохранение "
                          "заменило бы чужие изменения. Откройте его заново или повторите команду с ключом %s.",
                          path, QString(forceSwitch)));
        return false;
    }
    schema.SaveAs(GenXmlConnectionStr(full), false);
    return true;
}

int report(const QStringList& errors, const CommandOutput& output) {
    for (const QString& error : errors)
        output.err(error);
    return errors.isEmpty() ? 0 : 1;
}

int check(const QString& path, const QString& connection, const CommandOutput& output) {
    const OpenedSchema opened = openSchemaFile(path);
    QStringList errors = schemaRefusals(opened);
    if (!connection.isEmpty())
        errors << connectionRefusals(*opened.schema, connection);
    return report(errors, output);
}

int saveOpened(const OpenedSchema& opened, const QString& out, const FileStamp& seen, bool force,
               const CommandOutput& output) {
    if (const QStringList refused = schemaRefusals(opened); !refused.isEmpty()) {
        report(refused, output);
        output.err(Format("Файл \"%s\" не записан: проверка словаря нашла ошибки.", out));
        return 1;
    }
    return saveSchema(*opened.schema, out, seen, force, output) ? 0 : 1;
}

int save(const QString& path, const QString& out, bool force, const CommandOutput& output) {
    const FileStamp seen = FileStamp::of(resolvePath(out));
    return saveOpened(openSchemaFile(path), out, seen, force, output);
}

/// The command's exit code; what it raised is told in its lines, and is 1.
int guarded(const CommandOutput& output, const std::function<int()>& command) {
    try {
        return command();
    } catch (const EjzSchemaException& error) {
        for (int i = 0; i < error.ErrorCount(); ++i)
            output.err(error.GetErrorItem(i).Msg());
        if (error.ErrorCount() == 0)
            output.err(error.message());
    } catch (const std::exception& error) {
        output.err(errorText(error));
    } catch (const EAbort&) {
        output.err("Команда прервана.");
    }
    return 1;
}

int merge(const QString& target, const QString& source, const QString& out, bool force, const CommandOutput& output) {
    const FileStamp seen = FileStamp::of(resolvePath(out));
    OpenedSchema into = openSchemaFile(target);
    OpenedSchema from = openSchemaFile(source);
    if (!into.errors.isEmpty() || !from.errors.isEmpty()) {
        report(into.errors + from.errors, output);
        output.err(Format("Файл \"%s\" не записан: схема открыта с ошибками.", out));
        return 1;
    }
    // A merge takes what it can and lists the rest, with what the loads removed: its exit code says so.
    for (const QString& line : into.removed + from.removed)
        output.err(line);
    const QStringList refused = into.schema->AppendSchema(*from.schema);
    for (const QString& line : refused)
        output.err(line);
    if (!saveSchema(*into.schema, out, seen, force, output))
        return 1;
    return refused.isEmpty() ? 0 : 1;
}

int list(const QString& path, const CommandOutput& output) {
    OpenedSchema opened = openSchemaFile(path);
    TjzSchema& schema = *opened.schema;
    for (int i = 0; i < schema.Tables().GetCount(); ++i) {
        TjzTable* table = schema.Tables().GetItem(i);
        if (!table)
            continue;
        output.out(Format("Таблица %s «%s»", table->GetBaseName(), table->Title()));
        for (int j = 0; j < table->Fields().GetCount(); ++j)
            if (const TjzField* field = table->Fields().GetItem(j)) {
                const TjzFieldMode* mode = field->FieldMode();
                output.out(Format("  поле %s «%s»: %s, длина %d%s%s", field->GetBaseName(), field->Title(),
                                  fieldDataTypeNames.value(static_cast<int>(field->DataType())), field->Length(),
                                  field->Allownull() ? QString() : ", обязательное",
                                  mode ? Format(", вид «%s»", mode->GetBaseName()) : QString()));
            }
        for (int j = 0; j < table->Indices().GetCount(); ++j)
            if (const TjzIndex* index = table->Indices().GetItem(j))
                output.out(Format("  индекс %s: %s (%s)%s", index->GetBaseName(),
                                  indexTypeNames.value(static_cast<int>(index->IndexType())),
                                  index->IndexFieldsString(), index->Unique() ? ", уникальный" : ""));
        for (int j = 0; j < schema.Relations().GetCount(); ++j)
            if (const TjzRelation* relation = schema.Relations().GetItem(j);
                relation && relation->ChildTable() == table && relation->ParentField() && relation->ChildField())
                output.out(Format("  связь %s: %s -> %s.%s", relation->GetBaseName(),
                                  relation->ChildField()->GetBaseName(),
                                  relation->ParentTable() ? relation->ParentTable()->GetBaseName() : QString(),
                                  relation->ParentField()->GetBaseName()));
    }
    for (int i = 0; i < schema.Users().GetCount(); ++i) {
        TjzUser* user = schema.Users().GetItem(i);
        if (!user)
            continue;
        QStringList roles;
        for (int j = 0; j < user->UsersRolesLinks().GetCount(); ++j)
            if (const TjzRole* role = user->UsersRolesLinks().GetItem(j)->Role())
                roles << role->GetBaseName();
        output.out(Format("Пользователь %s «%s»: %s", user->GetBaseName(), user->Title(),
                          roles.isEmpty() ? QString("без ролей") : "роли " + roles.join(", ")));
    }
    return report(opened.errors, output);
}

} // namespace

OpenedSchema openSchemaFile(const QString& path) {
    if (!FileExists(path))
        throw EgxException(Format("Файл схемы \"%s\" не найден.", path));
    auto schema = schema::TjzSchema::createSchema(schema::TjzSchemaWorkMode::wmSystem);
    schema->OpenFile(path);
    return openedSchema(std::move(schema), path);
}

OpenedSchema openedSchema(std::shared_ptr<schema::TjzSchema> schema, const QString& path) {
    OpenedSchema opened{std::move(schema), {}};
    for (const LoadError& error : opened.schema->LoadErrors())
        opened.errors << Format("%s: раздел %s: %s", path, error.collection, error.message);
    if (schema::TjzXMLProvider* provider = xmlProvider(*opened.schema))
        for (const QString& error : provider->ReadErrors())
            opened.errors << Format("%s: %s", path, error);
    for (int i = 0; i < opened.schema->GetRootObjectsCount(); ++i) {
        schema::TjzObjects& objects = *opened.schema->GetRootObjectItem(i);
        for (int j = 0; j < objects.GetDeletedObjectsCount(); ++j)
            if (const schema::TjzObject* object = objects.GetDeletedObjects(j))
                opened.removed << Format("%s: %s удалён при загрузке: нет объекта, на который он ссылается", path,
                                         describeObject(*opened.schema, *object));
    }
    return opened;
}

QStringList schemaRefusals(const OpenedSchema& opened) {
    return opened.errors + opened.removed + checkSchema(*opened.schema);
}

FileStamp FileStamp::of(const QString& path) {
    QFile file(path);
    FileStamp stamp;
    if (!file.open(QIODevice::ReadOnly))
        return stamp;
    stamp.exists = true;
    stamp.size = file.size();
    stamp.modified = QFileInfo(path).lastModified().toUTC();
    QCryptographicHash hash(QCryptographicHash::Sha256);
    hash.addData(&file);
    stamp.hash = hash.result();
    return stamp;
}

int saveSchemaFile(const OpenedSchema& opened, const QString& out, const FileStamp& seen, bool force,
                   const CommandOutput& output) {
    return guarded(output, [&] { return saveOpened(opened, out, seen, force, output); });
}

int runDictionaryCommand(const QStringList& given, const CommandOutput& output) {
    QStringList arguments = given;
    const bool force = arguments.removeAll(forceSwitch) > 0;
    const QString command = arguments.value(0);
    const auto wants = [&](const char* name, int count) { return command == name && arguments.size() == count + 1; };
    return guarded(output, [&] {
        if (wants("check", 1) || wants("check", 2))
            return check(arguments[1], arguments.value(2), output);
        if (wants("save", 2))
            return save(arguments[1], arguments[2], force, output);
        if (wants("merge", 3))
            return merge(arguments[1], arguments[2], arguments[3], force, output);
        if (wants("list", 1))
            return list(arguments[1], output);
        if (command == "generate")
            return generateDatabase(arguments.mid(1), output);
        if (command == "update")
            return updateDatabase(arguments.mid(1), output);
        if (wants("load", 2))
            return loadDatabase(arguments[1], arguments[2], output);
        if (command == "convert" && arguments.size() > 1)
            return convertExtracts(arguments.mid(1), output);
        if (command == "--help" || command == "-h") {
            output.out(help);
            return 0;
        }
        output.err(help);
        return 1;
    });
}

} // namespace kivo
