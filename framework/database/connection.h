#pragma once

#include <QSqlDatabase>
#include <QString>
#include <QVariantList>
#include <QtSql/qtsqlglobal.h>

#include <functional>

#include "framework/core/variant.h"

class QSqlQuery;
class QSqlError;

/// A connection to the dictionary's database: SQLite in a file, the embedded default, or a PostgreSQL server.
namespace kivo::db {

enum class Dbms { SQLite, PostgreSQL };

/// What a connection string of our provider says:
/// `jzProvider=kivoSQL;DBMS=SQLite;FileName="…";` or
/// `jzProvider=kivoSQL;DBMS=PostgreSQL;Host=…;Port=…;DataBase=…;User_Name=…;Password=…;OSAuthent=…;`.
struct ConnectionSettings {
    Dbms dbms = Dbms::SQLite;
    QString fileName;
    QString host;
    int port = 5432;
    QString database;
    QString userName;
    QString password;
    /// Peer authentication over the server's socket: no password is sent.
    bool osAuthent = false;
    /// `WorkMode=RealMode` runs the script; the default `OnlySQL` only builds it.
    bool realMode = false;

    /// Raises EgxException with a Russian message for a string of another provider or an unknown DBMS.
    static ConnectionSettings parse(const QString& connectStr);
    QString connectionString() const;
};

/// A dictionary value as the SQL driver binds it: nothing becomes a null text, money a number.
QVariant toSqlValue(const Variant& value);
/// A value read from the driver as the dictionary holds it; null stays null.
Variant fromSqlValue(const QVariant& value);

/// The server's own text of an error, else the driver's, on one line.
QString serverErrorText(const QSqlError& error);
/// The message of a statement that failed: the server's text and what the statement did to which table. The
/// statement itself goes to the trace only.
QString statementFailure(const QSqlError& error, const QString& sql);

/// Called in a handler: runs `undo`, then raises the failure being handled again; where `undo` fails too, one
/// EgxException carries both messages, the failure's first, so that neither is lost.
[[noreturn]] void undoAndRethrow(const std::function<void()>& undo);

/// The name of our provider in connection strings.
inline constexpr char providerName[] = "kivoSQL";

/// One open database; closed and removed from QtSql's registry when it goes.
class Connection {
public:
    /// Raises EgxException with the driver's text when the database cannot be opened.
    explicit Connection(const ConnectionSettings& settings);
    ~Connection();
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    Dbms dbms() const { return dbms_; }
    QSqlDatabase& database() { return database_; }

    /// Runs one statement with its values bound in order; raises EgxException with the server's text.
    void exec(const QString& sql, const QVariantList& values = {});
    /// A statement run and ready to be read; `QSql::HighPrecision` reads PostgreSQL's numerics as their text.
    QSqlQuery select(const QString& sql, const QVariantList& values = {},
                     QSql::NumericalPrecisionPolicy precision = QSql::LowPrecisionDouble);

    void begin();
    void commit();
    /// Raises where a SQLite transaction could not be undone: the file is then closed, and the message names the
    /// journal that must stay beside it. A SQLite connection whose transaction SQLite ended itself is opened anew.
    void rollback();
    /// A transaction that changes tables. SQLite checks its foreign keys at the end only, so that a parent table
    /// may be made anew with its rows inside it (SQLite switches the check off outside a transaction alone); a row
    /// whose parent is then missing fails the commit, naming its table. The server defers its keys itself.
    void beginSchemaChange();
    void commitSchemaChange();
    void rollbackSchemaChange();

private:
    void followClientTimeZone();

    QString name_;
    Dbms dbms_;
    QString fileName_;
    QSqlDatabase database_;
};

} // namespace kivo::db
