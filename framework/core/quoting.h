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

} // namespace kivo
