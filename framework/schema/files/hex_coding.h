#pragma once

#include <QByteArray>

/// Pictures and streams in a schema file: upper-case hexadecimal, a line feed after every 59 digits.
namespace kivo::schema {

/// The text is allocated once, at its final length.
QByteArray StreamToHex(const QByteArray& bytes);
/// Line breaks and blanks are ignored; a text that is no hexadecimal raises EgxException.
QByteArray HexToStream(const QByteArray& text);
/// A picture is coded as the stream it saves to.
inline QByteArray GlyphToHex(const QByteArray& picture) {
    return StreamToHex(picture);
}
inline QByteArray HexToGlyph(const QByteArray& text) {
    return HexToStream(text);
}

} // namespace kivo::schema
