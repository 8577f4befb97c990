#pragma once

#include "framework/database/connection.h"
#include "framework/schema/connect/database_list.h"
#include "tests/support/environment.h"

#include <QStringList>

/// The databases that the tests write into: a SQLite file of the test's own, or a fresh database of the run's
/// PostgreSQL cluster, and the outside tools that read them back.
namespace kivo::test {

/// The cluster that the fixture of CTest started; raises when the test runs outside CTest.
class PgCluster {
public:
    static const PgCluster& instance();
    /// The cluster of the kind a user runs, beside it: passwords over TCP on 127.0.0.1, and a keeper who is no
    /// superuser and whose password needs quoting. The tests' own looks (`psql`, `rows`) still go in as "kivo".
    static const PgCluster& withPasswords();
    /// A new empty database of that name, dropped first when a former run left it.
    db::ConnectionSettings createDatabase(const QString& name) const;
    /// `psql` with ON_ERROR_STOP on that database; the output unaligned, tuples only.
    ProcessResult psql(const QString& database, const QStringList& arguments) const;
    /// The rows of a query, each row's columns joined by "|".
    QStringList rows(const QString& database, const QString& sql) const;

    QString socketFolder;
    int port = 0;
    /// The keeper whom the databases belong to and as whom `createDatabase` connects; empty: "kivo" on the socket.
    QString keeper;
    QString keeperPassword;
};

db::ConnectionSettings sqliteSettings(const QString& fileName);
/// An entry of the database list, not yet added to it.
std::unique_ptr<schema::TDBInfo> listEntry(schema::TDBCustomInformations& list, const QString& name,
                                           const QString& connection);
/// The rows of a query as `sqlite3` prints them, columns joined by "|".
QStringList sqliteRows(const QString& fileName, const QString& sql);

} // namespace kivo::test
