#include "framework/database/connection.h"

#include "framework/core/errors.h"
#include "framework/core/parameters.h"
#include "framework/core/text.h"
#include "framework/core/trace.h"
#include "framework/schema/core/provider.h"

#include <QFileInfo>
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>
#include <QTimeZone>

#include <atomic>
#include <limits>

#include <pwd.h>
#include <unistd.h>

namespace kivo::db {
namespace {

QString parameter(const QString& connectStr, const QString& name) {
    return schema::unquoteParameter(ExtractParam(connectStr, name));
}

/// The login name of the account the program runs as; empty when the system does not tell it.
QString systemUserName() {
    const passwd* account = getpwuid(geteuid());
    return account && account->pw_name ? QString::fromLocal8Bit(account->pw_name) : QString();
}

} // namespace

QVariant toSqlValue(const Variant& value) {
    switch (value.type()) {
    case VarType::Empty:
    case VarType::Null:
    case VarType::Missing:
        return QVariant(QVariant::String);
    case VarType::Boolean:
        return V2B(value) ? 1 : 0;
    case VarType::Integer:
        return V2I(value);
    case VarType::Int64:
        return V2I64(value);
    case VarType::Double:
    case VarType::Currency:
        return V2D(value);
    case VarType::Date:
        return VarToDateTime(value);
    case VarType::Bytes:
        return *value.get<QByteArray>();
    default:
        return V2S(value);
    }
}

Variant fromSqlValue(const QVariant& value) {
    if (value.isNull())
        return Variant::null();
    switch (static_cast<QMetaType::Type>(value.type())) {
    case QMetaType::Bool:
        return value.toBool();
    case QMetaType::Int:
    case QMetaType::Short:
    case QMetaType::UInt:
        return value.toInt();
    case QMetaType::LongLong:
    case QMetaType::ULongLong: {
        // Keys of the dictionary are 32-bit: a wider driver value that fits is narrowed, so that keys compare.
        const qint64 number = value.toLongLong();
        if (number >= std::numeric_limits<int>::min() && number <= std::numeric_limits<int>::max())
            return static_cast<int>(number);
        return number;
    }
    case QMetaType::Double:
    case QMetaType::Float:
        return value.toDouble();
    case QMetaType::QDateTime:
    case QMetaType::QDate:
        return value.toDateTime();
    case QMetaType::QByteArray:
        return Variant(value.toByteArray());
    default:
        return value.toString();
    }
}

QString serverErrorText(const QSqlError& error) {
    QString text = error.databaseText().trimmed();
    if (text.isEmpty())
        text = error.driverText().trimmed();
    // The PostgreSQL driver closes its text with the error's code in parentheses, empty when the server is gone;
    // the server's text itself runs over several indented lines.
    if (const QString code = "(" + error.nativeErrorCode() + ")"; text.endsWith(code))
        text.chop(code.size());
    return text.simplified();
}

QString statementFailure(const QSqlError& error, const QString& sql) {
    // The statement can be long and hold the data of a whole row: it goes to the trace, the user gets its object.
    debugTrace().printError("Ошибка SQL в запросе:\n" + sql);
    static const std::pair<QRegularExpression, const char*> kinds[] = {
        {QRegularExpression(R"(^\s*INSERT\s+INTO\s+("[^"]+"|\S+))", QRegularExpression::CaseInsensitiveOption),
         "запись в таблицу %s"},
        {QRegularExpression(R"(^\s*UPDATE\s+("[^"]+"|\S+))", QRegularExpression::CaseInsensitiveOption),
         "изменение таблицы %s"},
        {QRegularExpression(R"(^\s*DELETE\s+FROM\s+("[^"]+"|\S+))", QRegularExpression::CaseInsensitiveOption),
         "удаление из таблицы %s"},
        {QRegularExpression(R"(^\s*(?:CREATE|ALTER|DROP)\s+(?:UNIQUE\s+)?(?:TABLE|INDEX|VIEW|SEQUENCE)\s+)"
                            R"((?:IF\s+(?:NOT\s+)?EXISTS\s+)?("[^"]+"|[^\s(]+))",
                            QRegularExpression::CaseInsensitiveOption),
         "изменение структуры базы данных (%s)"},
        {QRegularExpression(R"(^\s*SELECT\b.*?\bFROM\s+("[^"]+"|[^\s,;)]+))",
                            QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption),
         "чтение таблицы %s"},
    };
    QString what = "выполнение запроса";
    for (const auto& [pattern, wording] : kinds)
        if (const QRegularExpressionMatch match = pattern.match(sql); match.hasMatch()) {
            what = Format(wording, match.captured(1));
            break;
        }
    return Format("Ошибка SQL: %s (%s).", serverErrorText(error), what);
}

void undoAndRethrow(const std::function<void()>& undo) {
    const std::exception_ptr failure = std::current_exception();
    try {
        undo();
    } catch (const EgxException& undone) {
        try {
            std::rethrow_exception(failure);
        } catch (const EgxException& first) {
            throw EgxException(first.message() + '\n' + undone.message());
        } catch (...) {
            throw undone;
        }
    }
    std::rethrow_exception(failure);
}

ConnectionSettings ConnectionSettings::parse(const QString& connectStr) {
    if (parameter(connectStr, "jzProvider").compare(providerName, Qt::CaseInsensitive) != 0)
        throw EgxException(Format("Строка соединения \"%s\" не относится к провайдеру %s.",
                                  schema::maskConnectionString(connectStr), QString(providerName)));
    ConnectionSettings settings;
    const QString dbms = parameter(connectStr, "DBMS");
    if (dbms.compare("SQLite", Qt::CaseInsensitive) == 0)
        settings.dbms = Dbms::SQLite;
    else if (dbms.compare("PostgreSQL", Qt::CaseInsensitive) == 0)
        settings.dbms = Dbms::PostgreSQL;
    else
        throw EgxException(
            Format("Неизвестная СУБД \"%s\" в строке соединения: ожидается SQLite или PostgreSQL.", dbms));
    settings.fileName = parameter(connectStr, "FileName");
    settings.host = parameter(connectStr, "Host");
    if (const QString port = parameter(connectStr, "Port"); !port.isEmpty()) {
        bool ok = false;
        settings.port = port.toInt(&ok);
        if (!ok || settings.port <= 0 || settings.port > 65535)
            throw EgxException(Format("Неверный порт \"%s\" в строке соединения.", port));
    }
    settings.database = parameter(connectStr, "DataBase");
    settings.userName = parameter(connectStr, "User_Name");
    settings.password = parameter(connectStr, "Password");
    const QString os = parameter(connectStr, "OSAuthent");
    settings.osAuthent = os == "1" || os.compare("true", Qt::CaseInsensitive) == 0;
    // SQLite has no logins of its own: the system's account logs in as the dictionary's user of that name, as a
    // peer login to PostgreSQL does, and never as nobody.
    if (settings.dbms == Dbms::SQLite && settings.osAuthent) {
        settings.userName = systemUserName();
        if (settings.userName.isEmpty())
            throw EgxException("Не удалось получить имя учетной записи системы: вход в базу данных SQLite по "
                               "учетным сведениям системы невозможен.");
    }
    const QString mode = parameter(connectStr, "WorkMode");
    settings.realMode =
        mode.compare("RealMode", Qt::CaseInsensitive) == 0 || mode.compare("wmRealMode", Qt::CaseInsensitive) == 0;
    if (settings.dbms == Dbms::SQLite && settings.fileName.isEmpty())
        throw EgxException("В строке соединения SQLite не указан файл базы данных (FileName).");
    if (settings.dbms == Dbms::PostgreSQL && settings.database.isEmpty())
        throw EgxException("В строке соединения PostgreSQL не указана база данных (DataBase).");
    return settings;
}

QString ConnectionSettings::connectionString() const {
    using schema::quoteParameter;
    QString text = Format("jzProvider=%s;", QString(providerName));
    if (dbms == Dbms::SQLite) {
        text += "DBMS=SQLite;FileName=" + quoteParameter(fileName) + ';';
        // SQLite keeps no logins, but the dictionary's rights are the login's: the name goes along.
        if (!userName.isEmpty())
            text += "User_Name=" + quoteParameter(userName) + ';';
    } else {
        text += "DBMS=PostgreSQL;Host=" + quoteParameter(host) + ";Port=" + QString::number(port) +
                ";DataBase=" + quoteParameter(database) + ";User_Name=" + quoteParameter(userName) +
                ";Password=" + quoteParameter(password) + ";OSAuthent=" + (osAuthent ? "1" : "0") + ';';
    }
    return text + "WorkMode=" + (realMode ? "RealMode" : "OnlySQL") + ';';
}

Connection::Connection(const ConnectionSettings& settings) : dbms_(settings.dbms), fileName_(settings.fileName) {
    // A SQLite file keeps no passwords, so there is none to check a typed one against: only an empty one is right.
    if (dbms_ == Dbms::SQLite && !settings.password.isEmpty())
        throw EgxException(
            Format("База данных SQLite \"%s\" не хранит паролей: оставьте поле «Пароль» пустым.", settings.fileName));
    static std::atomic<int> counter{0};
    name_ = Format("kivo.db.%d", ++counter);
    database_ = QSqlDatabase::addDatabase(dbms_ == Dbms::SQLite ? "QSQLITE" : "QPSQL", name_);
    if (!database_.isValid())
        throw EgxException(
            Format("Драйвер базы данных %s не установлен.", QString(dbms_ == Dbms::SQLite ? "SQLite" : "PostgreSQL")));
    if (dbms_ == Dbms::SQLite) {
        database_.setDatabaseName(settings.fileName);
    } else {
        database_.setDatabaseName(settings.database);
        if (!settings.host.isEmpty())
            database_.setHostName(settings.host);
        database_.setPort(settings.port);
        if (!settings.userName.isEmpty())
            database_.setUserName(settings.userName);
        if (!settings.osAuthent && !settings.password.isEmpty())
            database_.setPassword(settings.password);
    }
    if (!database_.open()) {
        const QString text = serverErrorText(database_.lastError());
        database_ = QSqlDatabase();
        QSqlDatabase::removeDatabase(name_);
        throw EgxException(Format("Не удалось открыть базу данных \"%s\": %s",
                                  dbms_ == Dbms::SQLite ? settings.fileName : settings.database, text));
    }
    if (dbms_ == Dbms::SQLite) {
        exec("PRAGMA foreign_keys = ON");
    } else {
        followClientTimeZone();
        // A date typed as dd.mm.yyyy is read day first, as it is meant, not by the server's setting (month first
        // where it was made in an English locale); times are still given out as ISO text.
        exec("SET DateStyle = 'ISO, DMY'");
    }
}

void Connection::followClientTimeZone() {
    // The driver sends a time as UTC and reads a timestamp as the client's local time; the server turns what it is
    // sent into its session's zone. In the client's zone a time neither moves when it is written nor reads shifted.
    try {
        select("SELECT set_config('TimeZone', ?, false)", {QString::fromUtf8(QTimeZone::systemTimeZoneId())});
        return;
    } catch (const EgxException& unknown) {
        debugTrace().printError(unknown.message());
    }
    // A zone the server does not know by name: its present offset.
    const int minutes = QDateTime::currentDateTime().offsetFromUtc() / 60;
    exec(Format("SET TIME ZONE INTERVAL '%s%.2d:%.2d' HOUR TO MINUTE", QString(minutes < 0 ? "-" : "+"),
                std::abs(minutes) / 60, std::abs(minutes) % 60));
}

Connection::~Connection() {
    database_.close();
    database_ = QSqlDatabase();
    QSqlDatabase::removeDatabase(name_);
}

QSqlQuery Connection::select(const QString& sql, const QVariantList& values, QSql::NumericalPrecisionPolicy precision) {
    QSqlQuery query(database_);
    query.setForwardOnly(true);
    query.setNumericalPrecisionPolicy(precision);
    if (!query.prepare(sql))
        throw EgxException(statementFailure(query.lastError(), sql));
    for (const QVariant& value : values)
        query.addBindValue(value);
    if (!query.exec())
        throw EgxException(statementFailure(query.lastError(), sql));
    return query;
}

void Connection::exec(const QString& sql, const QVariantList& values) {
    if (values.isEmpty()) {
        // Statements of a script carry no values; running them unprepared lets one text hold a whole DDL statement.
        QSqlQuery query(database_);
        if (!query.exec(sql))
            throw EgxException(statementFailure(query.lastError(), sql));
        return;
    }
    select(sql, values);
}

void Connection::begin() {
    if (!database_.transaction())
        throw EgxException(Format("Не удалось начать транзакцию: %s", serverErrorText(database_.lastError())));
}

void Connection::commit() {
    if (!database_.commit())
        throw EgxException(Format("Не удалось завершить транзакцию: %s", serverErrorText(database_.lastError())));
}

void Connection::rollback() {
    if (database_.rollback())
        return;
    const QString text = serverErrorText(database_.lastError());
    // The server ends a transaction whose connection is gone: what it did not take back, it never kept.
    if (dbms_ != Dbms::SQLite) {
        debugTrace().printError("Отмена транзакции не выполнена: " + text);
        return;
    }
    // SQLite may have ended the transaction itself after a failed write, or failed to undo it: closed, it rolls
    // back what is left; what it cannot undo stays in the journal beside the file, from which the next opening
    // restores the file. Without the journal the file alone may be damaged.
    database_.close();
    const QString journal = fileName_ + "-journal";
    if (QFileInfo::exists(journal)) {
        // What failed is told by the failure that led here; SQLite's own text of the undoing goes to the trace.
        debugTrace().printError("Отмена транзакции не выполнена: " + text);
        throw EgxException(Format("Изменения базы данных \"%s\" не отменены: её прежнее содержимое хранится в "
                                  "журнале \"%s\" рядом с ней. Не удаляйте журнал и не переносите и не копируйте "
                                  "файл базы данных без него: при следующем открытии база данных будет восстановлена "
                                  "из журнала.",
                                  fileName_, journal));
    }
    if (!database_.open())
        throw EgxException(Format("Не удалось снова открыть базу данных \"%s\": %s", fileName_,
                                  serverErrorText(database_.lastError())));
    exec("PRAGMA foreign_keys = ON");
}

namespace {

/// The key of PostgreSQL's lock on a database's structure, one for every database (advisory locks are per database).
constexpr int schemaChangeLock = 0x4b69766f;

} // namespace

void Connection::beginSchemaChange() {
    if (dbms_ == Dbms::SQLite) {
        exec("PRAGMA foreign_keys = OFF");
        // The write lock is taken at once: what the change reads before writing (the values a new type must
        // hold) cannot change under it, and no other writer is let in half-way.
        QSqlQuery begin(database_);
        if (!begin.exec("BEGIN IMMEDIATE")) {
            const QString text = serverErrorText(begin.lastError());
            exec("PRAGMA foreign_keys = ON");
            throw EgxException(Format("Не удалось начать изменение базы данных \"%s\": %s. Если её сейчас изменяет "
                                      "другая программа, повторите после неё.",
                                      fileName_, text));
        }
        return;
    }
    begin();
    // Changes of one database's structure wait for each other, as SQLite's write lock makes them: what one reads to
    // plan its change is not changed by another before it commits.
    exec(Format("SELECT pg_advisory_xact_lock(%d)", schemaChangeLock));
}

void Connection::commitSchemaChange() {
    if (dbms_ == Dbms::SQLite) {
        QSqlQuery broken = select("PRAGMA foreign_key_check");
        if (broken.next())
            throw EgxException(Format("Ошибка SQL: в таблице %s есть строки со ссылкой на отсутствующую строку "
                                      "таблицы %s.",
                                      broken.value(0).toString(), broken.value(2).toString()));
    }
    commit();
    if (dbms_ == Dbms::SQLite)
        exec("PRAGMA foreign_keys = ON");
}

void Connection::rollbackSchemaChange() {
    rollback();
    if (dbms_ == Dbms::SQLite)
        exec("PRAGMA foreign_keys = ON");
}

} // namespace kivo::db
