#pragma once

#include <QByteArray>

/// Pictures and streams in a schema file: upper-case hexadecimal, a line feed after every 59 digits.
namespace kivo::schema {

/// The text is allocated once, at its final length.
QByteArray hexText(const QByteArray& bytes);
/// Line breaks and blanks are ignored; a text that is no hexadecimal raises EjzSchemaException.
QByteArray bytesOfHex(const QByteArray& text);

} // namespace kivo::schema
