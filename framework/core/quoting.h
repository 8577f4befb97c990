#pragma once

#include <QString>

/// The only ways in which outside text enters a program's text.
namespace kivo {

/// A Python string literal, quotes included.
QString pythonString(const QString& text);
/// A MapBasic string expression, quotes included; control characters are joined in as Chr$(n).
QString mapBasicString(const QString& text);
/// A table, column or variable name: all but letters, digits and "_" become "_", and no digit comes first.
QString mapBasicName(const QString& text);
/// The text between two `quote` characters, those inside it doubled.
QString quotedText(const QString& text, QChar quote);
/// An SQL string literal, quotes included; inner quotes doubled, every other character kept (backslashes too, which
/// both SQLite and PostgreSQL with standard strings take literally).
QString sqlString(const QString& text);
/// Whether the text may stand in SQL as an unquoted name: letters, digits and "_", no digit first.
bool isSqlName(const QString& text);
/// The name itself when `isSqlName` holds; raises EgxException with a Russian message otherwise.
QString sqlName(const QString& text);

} // namespace kivo
