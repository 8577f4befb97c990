#pragma once

#include "framework/core/objects/class_descriptor.h"
#include "framework/database/ddl.h"

#include <memory>

namespace kivo::schema {
class TjzObjects;
class TjzObject;
class TjzIndex;
class TjzKlass;
} // namespace kivo::schema

/// The dictionary's own tables: one per root collection, a row per object and a column per stored property, so
/// that the database describes itself and a dictionary can be read back from it. One mechanism serves every
/// collection; only names differ, and they are the rows of one table.
namespace kivo::db {

/// The metadata table of a root collection (`rTables`, `rFields`, `rUsers`, …).
QString metadataTableName(const schema::TjzObjects& objects);
/// The columns of that table after `SEQ_NO`, in the item class's property order.
QStringList metadataColumns(const schema::TjzObjects& objects);

/// Every table that the metadata script makes: those of the collections and their lists, the collections'
/// properties, the index links and the four classifier tables.
QStringList metadataTableNames(const schema::TjzSchema& schema);

/// CREATE TABLE for every metadata table, the index links, then an INSERT per object with its values as literals
/// (the script is shown and saved, so its values are written out through the quoting helper). Passwords are never
/// stored: the server or the users table checks them.
Script metadataScript(const schema::TjzSchema& schema, Dbms dbms);

/// DROP TABLE IF EXISTS for every metadata table of the schema's collections: an update writes them anew.
Script dropMetadataScript(const schema::TjzSchema& schema);

/// The metadata tables that the database holds under a name of an earlier version (the user-role links were
/// `rUsersRolesLinks`); they are read when the table of the current name is missing.
QStringList formerMetadataTables(Connection& connection);

/// Reads one root collection back from its metadata table (and the index links for the indices); a collection
/// without a table stays empty. Raises EgxException when the database holds no dictionary at all.
void loadCollection(Connection& connection, schema::TjzObjects& objects);

/// The metadata table of an item class, its stored properties and their columns: what the metadata handlers write.
QString metadataTableOf(const ClassDescriptor& itemClass);
std::vector<const Property*> metadataProperties(const ClassDescriptor& itemClass);
QString metadataColumn(const ClassDescriptor& itemClass, const Property& property);
/// The value as the metadata table stores it (the schema file's form; streams in hex); empty for null.
QString metadataStoredText(schema::TjzObject& object, const Property& property);
/// The lists with metadata tables of their own that a root collection owns beside its items.
std::vector<schema::TjzObjects*> metadataSubLists(schema::TjzObjects& objects);
/// The rows of one index's fields, written anew.
QStringList indexLinkStatements(const schema::TjzIndex& index);
/// The rows of one classifier's elements: the old ones deleted, with `withRows` the current ones inserted.
QStringList klassElementStatements(schema::TjzKlass& klass, bool withRows);

/// Whether the dictionary stored in the database describes a user of that name (in any letter case) as locked;
/// false where it holds no users.
bool storedUserLocked(Connection& connection, const QString& name);

/// A dictionary read back from a database through the provider; raises EgxException with the reason.
std::shared_ptr<schema::TjzSchema> openSchema(const QString& connectStr);

} // namespace kivo::db
