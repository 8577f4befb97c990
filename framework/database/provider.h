#pragma once

#include "framework/database/connection.h"
#include "framework/database/ddl.h"
#include "framework/database/keys.h"
#include "framework/database/provider_core.h"
#include "framework/database/sql_handler.h"
#include "framework/schema/objects/users.h"

#include <QVariantMap>

#include <memory>
#include <optional>

/// The provider `kivoSQL`: a dictionary kept in SQLite or PostgreSQL, its tables real and its objects in the
/// metadata tables. Opening reads every root collection back through one handler per collection; a save writes the
/// changed objects' rows and the database objects they need into the provider's script, or with full generation
/// the whole schema; in the mode RealMode Commit runs that script in one transaction, in OnlySQL it runs nothing
/// and answers false.
namespace kivo::db {

class TjzKivoSQLProvider;

/// A statement of our provider with its values bound by name; a comment succeeds without running.
class TjzKivoSQLCommand : public TjzDBCustomCommand {
public:
    using TjzDBCustomCommand::TjzDBCustomCommand;

    QString GetCommandSQL() const override { return sql_; }
    void SetCommandSQL(const QString& text) override;
    void BindValue(const QString& name, const QVariant& value) { values_[name] = value; }
    const QVariantMap& BoundValues() const { return values_; }
    /// The key that the statement makes, met with the rows before it runs.
    void SetKeyCheck(const KeyCheck& check) { keyCheck_ = check; }
    /// Runs the statement on the provider's connection. A failure keeps the server's text in LastError (or what
    /// stands in the way of its key) and raises it when RaizeError is set, else answers false.
    bool Execute(bool async) override;

private:
    QString sql_;
    QVariantMap values_;
    std::optional<KeyCheck> keyCheck_;
};

class TjzKivoSQLCommands : public TjzDBCustomCommands {
public:
    using TjzDBCustomCommands::TjzDBCustomCommands;

protected:
    std::unique_ptr<TjzDBCustomCommand> GetCommandClass(TjzDBCustomHandler* handler,
                                                        const TjzCustomObjectArray& objects,
                                                        TjzDBCommandElementType elementType) override;
};

/// The handler of one collection's metadata table: every stored property a column, values in the schema file's
/// form, rows keyed by ID (the few classes without one by all their columns); and the database objects of tables,
/// fields, indices and relations.
class TjzKivoSQLHandler : public TjzSQLDBCustomHandler {
public:
    static const ClassDescriptor& staticDescriptor();
    const ClassDescriptor& descriptor() const override { return staticDescriptor(); }
    static std::unique_ptr<TjzKivoSQLHandler> make(TjzKivoSQLProvider& provider, const ClassDescriptor& itemClass,
                                                   const ClassDescriptor& objectsClass);

    const ClassDescriptor* ServedObjectClass() const override { return itemClass_; }
    const ClassDescriptor* ServedObjectsClass() const { return objectsClass_; }
    QString GetSectionName() const override;
    void RefreshReplaceProperties() override;
    /// Reads the collection's rows.
    void Load(schema::TjzObjects& objects) override;
    void ReplaceSQLValue(TDBFieldElement& element) override;

    QString GetInsertSQLTemplate() const override { return "INSERT INTO %s (%s) VALUES (%s)"; }
    QString GetUpdateSQLTemplate() const override { return "UPDATE %s SET %s WHERE %s = CAST(%s AS text)"; }
    QString GetDeleteSQLTemplate() const override { return "DELETE FROM %s WHERE %s = CAST(%s AS text)"; }
    QString GetBaseNameForSQL(const QString& name) const override { return physicalName(name); }
    QString GetKeyBaseNameForSQL(const QString& name) const override { return physicalName(name); }
    QString GetKeyField() const override { return "ID"; }
    QString GetPropertiesCommand() const override { return properties_; }
    QString GetPropertiesSQL() const override { return properties_; }
    void InternalPrepareInsertElements(schema::TjzObject& object, TDBFieldElements& elements) override;

    void DoInsertMeta(schema::TjzObject& object, TjzDBCustomCommands& script) override;
    void DoUpdateMeta(schema::TjzObject& object, TjzDBCustomCommands& script) override;
    void DoDeleteMeta(schema::TjzCustomObject& object, TjzDBCustomCommands& script) override;
    void DoFullDeleteMeta(schema::TjzObjects& objects, TjzDBCustomCommands& script) override;
    void DoFullUpdateMeta(schema::TjzObjects& objects, TjzDBCustomCommands& script) override;
    void ModifySQL(schema::TjzObject& object, TjzDBCustomCommands& script) override;
    void NewSQL(schema::TjzObject& object, TjzDBCustomCommands& script) override;
    void DeleteSQL(schema::TjzObject& object, TjzDBCustomCommands& script) override;
    void AnalizeSQL(schema::TjzObject& object, TjzDBCustomCommands& script, bool recursive) override;

private:
    TjzKivoSQLProvider& kivoProvider() const;
    /// Appends statements of the database objects, in the object stage.
    void addStatements(TjzDBCustomCommands& script, schema::TjzObject& object, const QStringList& statements,
                       TjzDBCommandStageType stage = TjzDBCommandStageType::cstObject);
    /// A row of a class without ID: all its stored columns, as they were before the edit.
    QString rowCondition(schema::TjzObject& object, bool before) const;
    /// SQLite's way to change a table's constraints: the table made anew with its rows; with `keyMoved` they are met
    /// with its new primary key first.
    void rebuildTable(schema::TjzTable& table, TjzDBCustomCommands& script, schema::TjzObject& cause,
                      bool keyMoved = false);
    /// The table's primary key made as its indices now say, once a save: SQLite rebuilds the table with its rows.
    void movePrimaryKey(schema::TjzTable& table, TjzDBCustomCommands& script, schema::TjzObject& cause);
    /// A statement that makes a unique key, met with the rows first.
    void addKeyStatement(TjzDBCustomCommands& script, schema::TjzObject& object, const QString& statement,
                         const KeyCheck& check);
    void linkStatements(schema::TjzObject& object, TjzDBCustomCommands& script, bool deleted);

    const ClassDescriptor* itemClass_ = nullptr;
    const ClassDescriptor* objectsClass_ = nullptr;
    QString properties_;
};

/// The handler of the users: on PostgreSQL the dictionary's users and roles are the server's roles and their rights
/// the server's grants; on SQLite the users table is the list of logins and the data manager applies the rights.
class TjzKivoSQLUserHandler : public TjzKivoSQLHandler, public schema::IjzUserHandler {
public:
    bool GetExist(const schema::TjzUser& user) const override;
    QString GetFullName(const schema::TjzUser& user) const override;
    bool GetIsCurrent(const schema::TjzUser& user) const override;
    bool GetIsDBA(const schema::TjzUser& user) const override;

private:
    mutable QString current_;
    mutable bool currentRead_ = false;
};

/// The server's statements for a role, a user, a user's membership or a right: roles made when missing, GRANT and
/// REVOKE with checked names (never text pasted from the dictionary). Empty on SQLite and for rights the server
/// does not keep.
QStringList grantStatements(schema::TjzObject& object, bool revoke, Dbms dbms);
/// The grants of a whole dictionary: its roles, users, memberships and rights.
QStringList grantScript(const schema::TjzSchema& schema, Dbms dbms);
/// SELECT on the tables (checked names only) for every role and user of the dictionary; empty on SQLite.
QStringList readGrants(const schema::TjzSchema& schema, const QStringList& tables, Dbms dbms);

/// One line per role or user of the dictionary named like a role of the server that is not the dictionary's to
/// grant, revoke or change, saying whose it is: the role the connection works as or one it is a member of, a
/// superuser, the owner of another's database, and (unless the dictionary stored in the database lists it) a role
/// that may create roles or databases, that holds rights in a database not the keeper's, or, named as a role of
/// the dictionary, a login or a member of a role the dictionary does not name. Empty on SQLite.
QStringList serverRoleErrors(const schema::TjzSchema& schema, Connection& connection);

/// The internal function that lets a role change the database's structure and the rights it grants.
inline constexpr char structureFunction[] = "METAEDIT";

/// Why the login of a dictionary opened from a database may not change that database's structure and rights;
/// empty when it may. On PostgreSQL it may when it has the privileges of the role that owns the dictionary's
/// tables (that role, a member of it, or a superuser): the server lets nobody else alter them. On SQLite, which
/// keeps no logins, it may when a role of its dictionary user holds the function above and the user is not locked,
/// or for a command run without a user name by whoever may write the file (a connection takes no empty name while
/// the dictionary has users).
QString structureRefusal(schema::TjzSchema& schema);
/// Why a SQLite database may not take the dictionary `wanted` in place of `stored`, read from it: it has users, and
/// none that is not locked holds the function above, so nobody could change the database's structure after it.
/// Empty when it may, and on PostgreSQL, where the tables' owner keeps that right whatever the dictionary says.
QString keeperlessRefusal(schema::TjzSchema& wanted, schema::TjzSchema& stored);

/// The database provider of a dictionary schema.
class TjzDBProvider : public TjzDBCustomProvider {
public:
    static const ClassDescriptor& staticDescriptor();
    const ClassDescriptor& descriptor() const override { return staticDescriptor(); }
    schema::TjzSchema* Schema() const;
    /// The kind of value that a named parameter holds.
    virtual schema::TjzDBFieldElementType GetTypeParametr(const QString& name) const = 0;
};

class TjzKivoSQLProvider : public TjzDBProvider {
public:
    static const ClassDescriptor& staticDescriptor();
    const ClassDescriptor& descriptor() const override { return staticDescriptor(); }

    void Open() override;
    void Close() override;
    void Connect() override;
    void DisConnect() override;
    bool Commit() override;
    /// The handler of the collection's or the object's exact class.
    schema::TjzCustomHandler* GetHandlerByObject(const schema::TjzCustomObject& object) const override;
    schema::TjzCustomHandler* GetHandlerByObjects(const schema::TjzObjects& objects) const override;

    schema::TjzDBMSType GetDBMSType() const override;
    /// Names and texts are strings, counts and ports integers, switches logical.
    schema::TjzDBFieldElementType GetTypeParametr(const QString& name) const override;
    QString GetBasicUserName() const override;
    QString GetServerHostName() const override { return settings().host; }
    QString GetDataBaseName() const override { return settings().database; }
    int GetServerPort() const override;
    QString ChangeUserName(const QString& connectStr, const QString& value) const override;
    QString ChangePassWord(const QString& connectStr, const QString& value) const override;
    QString ChangeDatabase(const QString& connectStr, const QString& value) const override;
    QString ChangeInternalAuth(const QString& connectStr, bool value) const override;
    TgxDBProviderFeatures GetProviderFeatures() const override;
    void GetInstanceList(QStringList& list) const override;
    void GetDatabaseList(QStringList& list) const override;
    QString GetDefaultConnectionString(const TjzDBGenerateParams& params) const override;
    void SetStreamParameter(TjzDBCustomCommand& command, const QString& name, const QByteArray& stream) override;
    void SetGlyphParameter(TjzDBCustomCommand& command, const QString& name, const QByteArray& bitmap) override;
    void SetTextParameter(TjzDBCustomCommand& command, const QString& name, const QString& text) override;
    /// Tables, indices and foreign keys of the schema, then its metadata.
    void Generate(schema::TjzCustomSchema& schema, TjzDBCustomCommands& script) override;
    using TjzDBCustomProvider::Generate;

    TjzDataManager* GetDataManager() const override;
    Connection* GetInternalConnection() const override { return connection_.get(); }

    /// The statements of the last save, as they run.
    Script LastScript() const;
    /// The open connection, or null.
    Connection* GetConnection() const { return connection_.get(); }
    /// The connection, opened when it is not yet.
    Connection& connection();
    ConnectionSettings settings() const { return ConnectionSettings::parse(GetConnectStr()); }
    Dbms dbms() const { return settings().dbms; }

protected:
    std::unique_ptr<TjzDBCustomCommands> GetCommandsClass() override;
    void Create(schema::TjzCustomSchema* schema) override;

private:
    std::unique_ptr<Connection> connection_;
    std::vector<TjzKivoSQLHandler*> own_;
    mutable std::unique_ptr<TjzDataManager> dataManager_;
};

/// Registers the provider with the provider manager, after the dictionary. Runs once however often it is called.
void registerDatabaseProvider();

} // namespace kivo::db
