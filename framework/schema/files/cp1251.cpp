#include "framework/schema/files/cp1251.h"

#include <QTextCodec>

#include <array>
#include <sstream>

namespace kivo::schema {
namespace {

/// The CP1251 byte of every character below U+2200 that the code page has, 0 for the others.
const std::vector<char>& cp1251Bytes() {
    static const std::vector<char> table = [] {
        std::vector<char> bytes(0x2200, 0);
        QTextCodec* codec = QTextCodec::codecForName("windows-1251");
        for (int byte = 0; byte < 256; ++byte) {
            const QString character = codec->toUnicode(QByteArray(1, static_cast<char>(byte)));
            if (character.size() == 1 && character[0].unicode() < bytes.size() &&
                character[0] != QChar::ReplacementCharacter)
                bytes[character[0].unicode()] = static_cast<char>(byte);
        }
        return bytes;
    }();
    return table;
}

} // namespace

QByteArray cp1251Document(const XmlDocument& document) {
    std::ostringstream stream;
    document.raw().save(stream, "\t", pugi::format_indent | pugi::format_no_declaration, pugi::encoding_utf8);
    const QString text = QString::fromStdString(stream.str());
    const std::vector<char>& table = cp1251Bytes();
    QByteArray bytes = "<?xml version=\"1.0\" encoding=\"cp1251\"?>\n";
    bytes.reserve(bytes.size() + text.size() + text.size() / 8);
    for (int i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        if (c < 0x80) {
            bytes.append(static_cast<char>(c));
        } else if (c < table.size() && table[c] != 0) {
            bytes.append(table[c]);
        } else {
            const uint code = QChar::isHighSurrogate(c) && i + 1 < text.size()
                                  ? QChar::surrogateToUcs4(c, text[++i].unicode())
                                  : uint(c);
            bytes.append("&#" + QByteArray::number(code) + ';');
        }
    }
    return bytes;
}

} // namespace kivo::schema
