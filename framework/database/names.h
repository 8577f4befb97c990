#pragma once

#include <QStringList>

namespace kivo::schema {
class TjzSchema;
} // namespace kivo::schema

/// Whether the dictionary's names can stand in a database as they are: what a server would refuse or change,
/// found before anything is written.
namespace kivo::db {

/// The longest name PostgreSQL keeps, in bytes of UTF-8; a longer one is shortened to it.
inline constexpr int longestName = 63;

/// Whether PostgreSQL keeps the role name for itself: "public", "none", the current-user words and any "pg_…".
bool isReservedRole(const QString& name);

/// One line per object whose name cannot stand in the database, naming the object and the property: no SQL name
/// (a role or user with a quote), longer than PostgreSQL keeps, equal to another in the part PostgreSQL keeps, or
/// a user table named like a metadata table, a role or user named as the server reserves, or a user whose name is a
/// reserved word, which the server would keep as another (`user` becomes `user_`).
QStringList databaseNameErrors(const schema::TjzSchema& schema);

} // namespace kivo::db
