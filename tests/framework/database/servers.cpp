#include "tests/framework/database/servers.h"

#include "framework/core/errors.h"
#include "framework/core/files.h"

#include <QProcessEnvironment>

namespace kivo::test {
namespace {

QStringList lines(const QByteArray& output) {
    QStringList result = QString::fromUtf8(output).split('\n');
    while (!result.isEmpty() && result.last().isEmpty())
        result.removeLast();
    return result;
}

} // namespace

const PgCluster& PgCluster::instance() {
    static const PgCluster cluster = [] {
        PgCluster found;
        found.socketFolder = qEnvironmentVariable("KIVO_PG_CLUSTER");
        if (found.socketFolder.isEmpty() || !FileExists(found.socketFolder + "/port"))
            throw EgxException("PostgreSQL tests run through CTest, whose fixture starts the cluster "
                               "(KIVO_PG_CLUSTER names its folder).");
        found.port = QString::fromUtf8(readFile(found.socketFolder + "/port")).trimmed().toInt();
        return found;
    }();
    return cluster;
}

const PgCluster& PgCluster::withPasswords() {
    static const PgCluster cluster = [] {
        PgCluster found;
        found.socketFolder = instance().socketFolder + "/password";
        if (!FileExists(found.socketFolder + "/keeper"))
            throw EgxException("The password cluster is started by the fixture's pg-cluster start --password.");
        found.port = QString::fromUtf8(readFile(found.socketFolder + "/port")).trimmed().toInt();
        found.keeper = QString::fromUtf8(readFile(found.socketFolder + "/keeper")).trimmed();
        found.keeperPassword = QString::fromUtf8(readFile(found.socketFolder + "/keeper-password"));
        return found;
    }();
    return cluster;
}

ProcessResult PgCluster::psql(const QString& database, const QStringList& arguments) const {
    return runTool("psql", QStringList{"-X", "-q", "-A", "-t", "-v", "ON_ERROR_STOP=1", "-h", socketFolder, "-p",
                                       QString::number(port), "-U", "kivo", "-d", database} +
                               arguments);
}

QStringList PgCluster::rows(const QString& database, const QString& sql) const {
    const ProcessResult result = psql(database, {"-c", sql});
    if (result.exitCode != 0)
        throw EgxException("psql: " + QString::fromUtf8(result.errors));
    return lines(result.output);
}

db::ConnectionSettings PgCluster::createDatabase(const QString& name) const {
    rows("kivo", "DROP DATABASE IF EXISTS " + name);
    rows("kivo", "CREATE DATABASE " + name + (keeper.isEmpty() ? QString() : " OWNER " + keeper));
    db::ConnectionSettings settings;
    settings.dbms = db::Dbms::PostgreSQL;
    settings.host = keeper.isEmpty() ? socketFolder : QString("127.0.0.1");
    settings.port = port;
    settings.database = name;
    settings.userName = keeper.isEmpty() ? QString("kivo") : keeper;
    settings.password = keeperPassword;
    settings.osAuthent = keeper.isEmpty();
    settings.realMode = true;
    return settings;
}

db::ConnectionSettings sqliteSettings(const QString& fileName) {
    db::ConnectionSettings settings;
    settings.fileName = fileName;
    settings.realMode = true;
    return settings;
}

QStringList sqliteRows(const QString& fileName, const QString& sql) {
    const ProcessResult result = runTool("sqlite3", {"-bail", fileName, sql});
    if (result.exitCode != 0)
        throw EgxException("sqlite3: " + QString::fromUtf8(result.errors));
    return lines(result.output);
}

std::unique_ptr<schema::TDBInfo> listEntry(schema::TDBCustomInformations& list, const QString& name,
                                           const QString& connection) {
    auto info = std::make_unique<schema::TDBInfo>(&list);
    info->SetDBName(name);
    info->SetConnectionString(connection);
    return info;
}

} // namespace kivo::test
