#include "framework/database/provider.h"

#include "framework/core/parameters.h"
#include "framework/core/quoting.h"
#include "framework/core/text.h"
#include "framework/database/generate.h"
#include "framework/database/metadata.h"
#include "framework/database/sql_data_manager.h"
#include "framework/database/update.h"
#include "framework/schema/application/klasses.h"
#include "framework/schema/core/collection.h"
#include "framework/schema/files/hex_coding.h"
#include "framework/schema/files/xml_provider.h"
#include "framework/schema/objects/fields.h"
#include "framework/schema/objects/indices.h"
#include "framework/schema/objects/relations.h"
#include "framework/schema/objects/rights.h"
#include "framework/schema/objects/schema.h"
#include "framework/schema/objects/system_objects.h"
#include "framework/schema/objects/tables.h"

#include <QSqlError>
#include <QSqlQuery>
namespace kivo::db {

using namespace kivo::schema;

// Users and grants.

namespace {

/// A role as the server names it: the checked name, folded as PostgreSQL folds unquoted names, which changes only
/// the Latin letters (`Сидоров` stays `Сидоров`, the name he logs in with).
QString roleName(const QString& name) {
    return foldedName(physicalName(name));
}

/// How the comment of a role that a dictionary made begins; the role that ran the script follows in «», then the
/// database. The server keeps it with the role, so the role is known as the keeper's when its database is gone.
constexpr char madeRoleComment[] = "Роль словаря данных, созданная ролью «";

/// Roles belong to the whole server, so two databases may make the same one at once: the second finds it made.
QString ensureRole(const QString& name, bool login) {
    const QString role = roleName(name);
    return Format("DO $$ BEGIN IF NOT EXISTS (SELECT FROM pg_roles WHERE rolname = %s) THEN CREATE ROLE %s %s; "
                  "EXECUTE format('COMMENT ON ROLE %%I IS %%L', %s, %s || session_user || '» в базе данных «' || "
                  "current_database() || '»'); "
                  "END IF; EXCEPTION WHEN duplicate_object OR unique_violation THEN NULL; END $$",
                  sqlString(role), role, QString(login ? "LOGIN" : "NOLOGIN"), sqlString(role),
                  sqlString(madeRoleComment));
}

// The role a script runs as is never changed by it: a locked user or a dropped membership of that name would lock
// the keeper out of the server, or take the rights he is working with.

/// The roles the connected role is, directly or through others, a member of, itself first. Superusers pass every
/// `pg_has_role`, so the memberships themselves are followed.
constexpr char connectedRoles[] =
    "WITH RECURSIVE held(oid) AS (SELECT oid FROM pg_roles WHERE rolname = session_user UNION "
    "SELECT m.roleid FROM pg_auth_members m JOIN held ON m.member = held.oid) "
    "SELECT r.rolname FROM held JOIN pg_roles r ON r.oid = held.oid";

/// Neither the connected role nor a role it holds is handed to anyone, nor given a role: the first would pass
/// the keeper's rights on, the second change his own.
QString grantMembership(const QString& roleOf, const QString& userOf) {
    const QString role = roleName(roleOf);
    const QString user = roleName(userOf);
    return Format("DO $$ BEGIN IF NOT EXISTS (SELECT FROM (%s) held WHERE rolname IN (%s, %s)) AND "
                  "NOT pg_has_role(%s, %s, 'MEMBER') THEN GRANT %s TO %s; "
                  "END IF; EXCEPTION WHEN unique_violation THEN NULL; END $$",
                  QString(connectedRoles), sqlString(user), sqlString(role), sqlString(user), sqlString(role), role,
                  user);
}

/// A revoke from a role, left out when the role is the one the script runs as or one that role is a member of.
QString revokeUnlessConnected(const QString& role, const QString& statement) {
    return Format("DO $$ BEGIN IF NOT EXISTS (SELECT FROM (%s) held WHERE rolname = %s) THEN %s; END IF; END $$",
                  QString(connectedRoles), sqlString(role), statement);
}

QString privilegeOf(TjzRightType right) {
    switch (right) {
    case TjzRightType::rtGrantSelect:
        return "SELECT";
    case TjzRightType::rtGrantInsert:
        return "INSERT";
    case TjzRightType::rtGrantUpdate:
        return "UPDATE";
    case TjzRightType::rtGrantDelete:
        return "DELETE";
    default:
        return {};
    }
}

} // namespace

QStringList grantStatements(TjzObject& object, bool revoke, Dbms dbms) {
    if (dbms != Dbms::PostgreSQL)
        return {};
    if (auto* role = dynamic_cast<TjzRole*>(&object))
        return revoke ? QStringList() : QStringList{ensureRole(role->GetBaseName(), false)};
    if (auto* user = dynamic_cast<TjzUser*>(&object)) {
        if (revoke)
            return {};
        // A locked user keeps the role, and so the grants, but cannot log in; the lock may come and go.
        // The role is changed only when its login differs: roles are the server's, shared by its databases.
        const QString role = roleName(user->GetBaseName());
        const bool login = !user->Locked();
        return {ensureRole(user->GetBaseName(), login),
                Format("DO $$ BEGIN IF EXISTS (SELECT FROM pg_roles WHERE rolname = %s AND rolcanlogin <> %s AND "
                       "rolname <> session_user) THEN ALTER ROLE %s %s; END IF; END $$",
                       sqlString(role), QString(login ? "true" : "false"), role, QString(login ? "LOGIN" : "NOLOGIN"))};
    }
    if (auto* link = dynamic_cast<TjzUsersRolesLink*>(&object)) {
        TjzUser* user = link->User();
        TjzRole* role = link->Role();
        if (!user || !role)
            return {};
        if (revoke)
            return {revokeUnlessConnected(
                roleName(user->GetBaseName()),
                Format("REVOKE %s FROM %s", roleName(role->GetBaseName()), roleName(user->GetBaseName())))};
        return {ensureRole(role->GetBaseName(), false), ensureRole(user->GetBaseName(), !user->Locked()),
                grantMembership(role->GetBaseName(), user->GetBaseName())};
    }
    auto* right = dynamic_cast<TjzRight*>(&object);
    if (!right || !right->Role())
        return {};
    QString privilege = privilegeOf(right->RightType());
    TjzObject* target = right->SchemaObject();
    QString on;
    if (auto* table = dynamic_cast<TjzTable*>(target); table && isGenerated(*table)) {
        on = physicalName(table->GetBaseName());
    } else if (auto* field = dynamic_cast<TjzField*>(target); field && field->Table() && isGenerated(*field->Table())) {
        // The server keeps no column privilege to delete.
        if (right->RightType() == TjzRightType::rtGrantDelete)
            return {};
        privilege += " (" + physicalName(field->GetBaseName()) + ")";
        on = physicalName(field->Table()->GetBaseName());
    }
    if (privilege.isEmpty() || on.isEmpty())
        return {};
    const QString role = roleName(right->Role()->GetBaseName());
    if (revoke)
        return {revokeUnlessConnected(role, Format("REVOKE %s ON %s FROM %s", privilege, on, role))};
    return {ensureRole(right->Role()->GetBaseName(), false), Format("GRANT %s ON %s TO %s", privilege, on, role)};
}

QStringList grantScript(const TjzSchema& schema, Dbms dbms) {
    QStringList statements;
    if (dbms != Dbms::PostgreSQL)
        return statements;
    for (TjzObjects* objects :
         {static_cast<TjzObjects*>(&schema.Roles()), static_cast<TjzObjects*>(&schema.Users()),
          static_cast<TjzObjects*>(&schema.UsersRolesLinks()), static_cast<TjzObjects*>(&schema.Rights())})
        for (int i = 0; i < objects->GetCount(); ++i)
            if (TjzObject* object = objects->GetItem(i); object && object->ObjectMode() == TjzObjectMode::omPersistent)
                statements << grantStatements(*object, false, dbms);
    // Every role and user of the dictionary reads the dictionary itself: without it nobody but the database's
    // owner could open the database at all. Its rows are changed by a save, which the owner runs.
    return statements << readGrants(schema, metadataTableNames(schema), dbms);
}

QStringList readGrants(const TjzSchema& schema, const QStringList& tables, Dbms dbms) {
    QStringList statements;
    QStringList names;
    for (const QString& table : tables)
        if (isSqlName(table))
            names << table;
    if (dbms != Dbms::PostgreSQL || names.isEmpty())
        return statements;
    for (TjzObjects* objects : {static_cast<TjzObjects*>(&schema.Roles()), static_cast<TjzObjects*>(&schema.Users())})
        for (int i = 0; i < objects->GetCount(); ++i)
            if (TjzObject* object = objects->GetItem(i);
                object && object->ObjectMode() == TjzObjectMode::omPersistent && isSqlName(object->GetBaseName()))
                statements << Format("GRANT SELECT ON %s TO %s", names.join(", "), roleName(object->GetBaseName()));
    return statements;
}

namespace {

/// The names of the roles and users that the dictionary stored in the connection's database lists: the roles it
/// made, or adopted when it was made; none where the database holds no dictionary yet.
QStringList storedRoleNames(Connection& connection) {
    QStringList names;
    QStringList selects;
    for (const ClassDescriptor* kind : {&TjzRole::staticDescriptor(), &TjzUser::staticDescriptor()})
        for (const Property* property : metadataProperties(*kind))
            if (property->name == QLatin1String("BaseName")) {
                const QString table = metadataTableOf(*kind);
                QSqlQuery exists = connection.select("SELECT to_regclass(?) IS NOT NULL", {foldedName(table)});
                if (exists.next() && exists.value(0).toBool())
                    selects << Format("SELECT %s FROM %s", metadataColumn(*kind, *property), table);
            }
    if (selects.isEmpty())
        return names;
    for (QSqlQuery query = connection.select(selects.join(" UNION ")); query.next();)
        if (const QString name = query.value(0).toString(); isSqlName(name))
            names << roleName(name);
    return names;
}

/// What the server tells of an existing role: the holds that would pass to the dictionary's users with it, or that
/// mark it as another's or as the keeper's. Databases that belong to the connected role, or to a role it is in, are
/// the keeper's own; the comment's beginning is bound.
constexpr char roleHolds[] =
    "WITH RECURSIVE held(oid) AS (SELECT oid FROM pg_roles WHERE rolname = session_user UNION "
    "SELECT m.roleid FROM pg_auth_members m JOIN held ON m.member = held.oid) "
    "SELECT r.rolsuper, r.rolcanlogin, r.rolcreaterole OR r.rolcreatedb OR r.rolreplication OR r.rolbypassrls, "
    "(SELECT string_agg(d.datname, ',' ORDER BY d.datname) FROM pg_database d WHERE d.datdba = r.oid AND "
    "d.datdba NOT IN (SELECT oid FROM held)), "
    "(SELECT string_agg(DISTINCT d.datname || ':' || pg_get_userbyid(d.datdba), ',') FROM pg_shdepend s JOIN "
    "pg_database d ON d.oid = s.dbid WHERE s.refclassid = 'pg_authid'::regclass AND s.refobjid = r.oid AND "
    "d.datname <> current_database() AND d.datdba NOT IN (SELECT oid FROM held)), "
    "(SELECT string_agg(g.rolname, ',' ORDER BY g.rolname) FROM pg_auth_members m JOIN pg_roles g ON "
    "g.oid = m.roleid WHERE m.member = r.oid), "
    "EXISTS (SELECT FROM pg_shdepend s JOIN pg_database d ON d.oid = s.dbid WHERE s.refclassid = "
    "'pg_authid'::regclass AND s.refobjid = r.oid AND (d.datname = current_database() OR d.datdba IN (SELECT oid "
    "FROM held))), "
    "EXISTS (SELECT FROM held JOIN pg_roles k ON k.oid = held.oid WHERE starts_with(shobj_description(r.oid, "
    "'pg_authid'), ? || k.rolname || '»')) "
    "FROM pg_roles r WHERE r.rolname = ?";

/// Whose the existing role is, as the keeper is told it; empty when the dictionary may take it as its own: one
/// its stored form lists, or one of the keeper's that holds nothing that is not his: a dictionary of his made it,
/// or it holds rights in his databases.
QString whoseRole(Connection& connection, const QString& role, bool group, const QStringList& stored,
                  const QStringList& named, const QString& connected) {
    QSqlQuery query = connection.select(roleHolds, {QString(madeRoleComment), role});
    if (!query.next())
        return {};
    if (query.value(0).toBool())
        return "суперпользователь сервера";
    const auto list = [](const QVariant& value) {
        return value.isNull() ? QStringList() : value.toString().split(',', Qt::SkipEmptyParts);
    };
    if (const QStringList owned = list(query.value(3)); !owned.isEmpty())
        return Format("которой принадлежит база данных «%s»", owned.join("», «"));
    if (stored.contains(role))
        return {};
    if (query.value(2).toBool())
        return "которая может создавать роли или базы данных";
    if (const QStringList holds = list(query.value(4)); !holds.isEmpty()) {
        const QStringList database = holds.first().split(':');
        return Format("у которой есть права в базе данных «%s» (её владелец «%s»)", database.value(0),
                      database.value(1));
    }
    if (group && query.value(1).toBool())
        return "под которой входят на сервер: это пользователь, а не группа словаря";
    if (group)
        for (const QString& other : list(query.value(5)))
            if (!named.contains(other))
                return Format("которая входит в роль «%s»", other);
    if (!query.value(6).toBool() && !query.value(7).toBool())
        return Format("которую не создавал словарь и у которой нет прав ни в этой, ни в других базах данных роли "
                      "соединения «%s»",
                      connected);
    return {};
}

} // namespace

QStringList serverRoleErrors(const TjzSchema& schema, Connection& connection) {
    QStringList errors;
    if (connection.dbms() != Dbms::PostgreSQL)
        return errors;
    QStringList held;
    for (QSqlQuery query = connection.select(connectedRoles); query.next();)
        held << query.value(0).toString();
    const QString connected = held.value(0);
    const QStringList stored = storedRoleNames(connection);
    QStringList named;
    for (TjzObjects* objects : {static_cast<TjzObjects*>(&schema.Roles()), static_cast<TjzObjects*>(&schema.Users())})
        for (int i = 0; i < objects->GetCount(); ++i)
            if (const TjzObject* object = objects->GetItem(i); object && isSqlName(object->GetBaseName()))
                named << roleName(object->GetBaseName());
    for (TjzObjects* objects : {static_cast<TjzObjects*>(&schema.Roles()), static_cast<TjzObjects*>(&schema.Users())})
        for (int i = 0; i < objects->GetCount(); ++i) {
            const TjzObject* object = objects->GetItem(i);
            if (!object || !isSqlName(object->GetBaseName()))
                continue;
            const QString role = roleName(object->GetBaseName());
            const QString whose = role == connected ? QString("под которой соединение работает с сервером")
                                  : held.contains(role) ? Format("в которую входит роль соединения «%s»", connected)
                                                        : whoseRole(connection, role, objects == &schema.Roles(),
                                                                    stored, named, connected);
            if (!whose.isEmpty())
                errors << Format("%s \"%s\", свойство BaseName: так называется роль «%s», %s: словарь не может "
                                 "выдавать её, отнимать или менять.",
                                 object->InternalClassName(), object->GetBaseName(), role, whose);
        }
    return errors;
}

bool TjzKivoSQLUserHandler::GetExist(const TjzUser& user) const {
    Connection* connection = dynamic_cast<TjzKivoSQLProvider&>(Provider()).GetConnection();
    if (!connection || !isSqlName(user.GetBaseName()))
        return false;
    if (connection->dbms() == Dbms::SQLite)
        return true;
    return connection->select("SELECT 1 FROM pg_roles WHERE rolname = ?", {roleName(user.GetBaseName())}).next();
}

QString TjzKivoSQLUserHandler::GetFullName(const TjzUser& user) const {
    return user.Title().isEmpty() ? user.GetBaseName() : user.Title();
}

bool TjzKivoSQLUserHandler::GetIsCurrent(const TjzUser& user) const {
    auto& provider = dynamic_cast<TjzKivoSQLProvider&>(Provider());
    Connection* connection = provider.GetConnection();
    if (!connection)
        return false;
    if (!currentRead_) {
        if (connection->dbms() == Dbms::SQLite) {
            current_ = provider.settings().userName;
        } else {
            QSqlQuery query = connection->select("SELECT current_user");
            current_ = query.next() ? query.value(0).toString() : QString();
        }
        currentRead_ = true;
    }
    return !current_.isEmpty() && CText(user.GetBaseName(), current_);
}

bool TjzKivoSQLUserHandler::GetIsDBA(const TjzUser& user) const {
    Connection* connection = dynamic_cast<TjzKivoSQLProvider&>(Provider()).GetConnection();
    if (!connection || connection->dbms() != Dbms::PostgreSQL || !isSqlName(user.GetBaseName()))
        return false;
    QSqlQuery query = connection->select("SELECT rolsuper OR rolcreaterole FROM pg_roles WHERE rolname = ?",
                                         {roleName(user.GetBaseName())});
    return query.next() && query.value(0).toBool();
}

QString structureRefusal(TjzSchema& schema) {
    auto* provider = dynamic_cast<TjzKivoSQLProvider*>(schema.GetProvider());
    Connection* connection = provider ? provider->GetConnection() : nullptr;
    if (!connection)
        return "Словарь открыт не из базы данных.";
    const ConnectionSettings settings = provider->settings();
    if (connection->dbms() == Dbms::PostgreSQL) {
        // The server lets only a table's owner, or a role with the owner's privileges, alter it; a right of the
        // dictionary changes nothing of that. A superuser has every role's privileges.
        QStringList tables = metadataTableNames(schema);
        for (int i = 0; i < schema.Tables().GetCount(); ++i)
            if (const TjzTable* table = schema.Tables().GetItem(i);
                table && isGenerated(*table) && isSqlName(table->GetBaseName()))
                tables << physicalName(table->GetBaseName());
        for (QString& table : tables)
            table = foldedName(table);
        QSqlQuery owner = connection->select(
            "SELECT session_user, (SELECT pg_get_userbyid(c.relowner) FROM pg_class c WHERE c.relkind = 'r' AND "
            "c.relnamespace = current_schema()::regnamespace AND c.relname = ANY (string_to_array(?, ',')) AND NOT "
            "pg_has_role(session_user, c.relowner, 'USAGE') ORDER BY c.relname LIMIT 1)",
            {tables.join(',')});
        if (!owner.next())
            return {};
        if (owner.value(1).isNull()) {
            const QStringList named = serverRoleErrors(schema, *connection);
            return named.isEmpty() ? QString()
                                   : Format("Пользователю «%s» изменение структуры и прав базы данных недоступно: "
                                            "словарь описывает его роль, а изменение не выдаёт, не отнимает и не "
                                            "меняет роль, под которой работает.",
                                            owner.value(0).toString());
        }
        return Format("Пользователю «%s» изменение структуры и прав базы данных недоступно: таблицами базы данных "
                      "владеет роль «%s», а у него нет её прав, и сервер не даст ему их изменить.",
                      owner.value(0).toString(), owner.value(1).toString());
    }
    // SQLite checks no login: nobody is its owner but where the dictionary has no users to tell apart.
    const QString login = settings.userName;
    if (login.isEmpty())
        return schema.Users().GetCount() == 0
                   ? QString()
                   : Format("Не указан пользователь: изменение структуры и прав базы данных доступно только "
                            "пользователю словаря, чья роль даёт функцию %s; войдите под его именем (User_Name).",
                            QString(structureFunction));
    TjzUser* user = schema.UserByBaseName(login);
    if (user && user->Locked())
        return Format("Пользователь «%s» заблокирован: изменение структуры и прав базы данных ему недоступно.", login);
    if (user && user->RoleGivesFunction(structureFunction))
        return {};
    return Format("Пользователю «%s» изменение структуры и прав базы данных недоступно: ни одна его роль в словаре "
                  "не даёт функции %s, и базой данных он не владеет.",
                  login, QString(structureFunction));
}

QString lockedLoginRefusal(const QString& login) {
    return Format("Пользователь «%s» заблокирован: вход в базу данных запрещён.", login);
}

QString loginRefusal(TjzSchema& schema, const ConnectionSettings& settings) {
    if (settings.dbms != Dbms::SQLite)
        return {};
    // Only a dictionary without users, which has nobody to tell apart, is opened without a name.
    if (settings.userName.isEmpty())
        return schema.Users().GetCount() == 0 ? QString()
                                              : "Не указан пользователь: в словаре базы данных описаны пользователи, "
                                                "войдите под именем одного из них.";
    const TjzUser* user = schema.UserByBaseName(settings.userName);
    if (!user)
        return Format("Пользователь «%s» не описан в словаре: вход в базу данных запрещён.", settings.userName);
    return user->Locked() ? lockedLoginRefusal(settings.userName) : QString();
}

QString lockedUserRefusal(Connection& connection, const QString& login) {
    if (connection.dbms() == Dbms::PostgreSQL) {
        QSqlQuery role =
            connection.select("SELECT session_user, rolcanlogin FROM pg_roles WHERE rolname = session_user");
        return role.next() && !role.value(1).toBool() ? lockedLoginRefusal(role.value(0).toString()) : QString();
    }
    return storedUserLocked(connection, login) ? lockedLoginRefusal(login) : QString();
}

QString keeperlessRefusal(TjzSchema& wanted, TjzSchema& stored) {
    auto* provider = dynamic_cast<TjzKivoSQLProvider*>(stored.GetProvider());
    if (!provider || provider->dbms() != Dbms::SQLite || wanted.Users().GetCount() == 0)
        return {};
    for (int i = 0; i < wanted.Users().GetCount(); ++i)
        if (const TjzUser* user = wanted.Users().GetItem(i);
            user && !user->Locked() && user->RoleGivesFunction(structureFunction))
            return {};
    return Format("В словаре не остаётся пользователя, которому роль даёт функцию %s и который не заблокирован: "
                  "после такого обновления никто не смог бы изменить структуру и права базы данных.",
                  QString(structureFunction));
}

} // namespace kivo::db
