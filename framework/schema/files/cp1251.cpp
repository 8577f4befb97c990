#include "framework/schema/files/cp1251.h"

#include "framework/core/byte_table.h"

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

const char declaration[] = "<?xml version=\"1.0\" encoding=\"cp1251\"?>\n";

void appendCharacter(QByteArray& bytes, uint code, const std::vector<char>& table) {
    if (code < 0x80)
        bytes.append(static_cast<char>(code));
    else if (code < table.size() && table[code] != 0)
        bytes.append(table[code]);
    else
        bytes.append("&#" + QByteArray::number(code) + ';');
}

/// Takes the UTF-8 that the document writes, piece by piece, and appends it in CP1251: the document is never held
/// whole as UTF-8 or as UTF-16 beside its bytes. A sequence may run across two pieces. Anything but well-formed UTF-8
/// of the characters a text can hold stops it, and the caller converts the old way instead.
class Cp1251Writer : public pugi::xml_writer {
public:
    Cp1251Writer(QByteArray& bytes, const std::vector<char>& table) : bytes_(bytes), table_(table) {}

    bool failed() const { return failed_; }

    void write(const void* data, size_t size) override {
        const auto* at = static_cast<const unsigned char*>(data);
        const unsigned char* const end = at + size;
        while (!failed_ && at < end) {
            if (pendingSize_ == 0) {
                const unsigned char* run = at;
                while (run < end && *run < 0x80)
                    ++run;
                if (run != at) {
                    bytes_.append(reinterpret_cast<const char*>(at), static_cast<int>(run - at));
                    at = run;
                    started_ = true;
                    continue;
                }
            }
            pending_[pendingSize_++] = *at++;
            const int wanted = int(utf8SequenceLength(pending_[0]));
            if (wanted == 0 || (pendingSize_ > 1 && (pending_[pendingSize_ - 1] & 0xC0) != 0x80)) {
                failed_ = true;
            } else if (pendingSize_ == wanted) {
                pendingSize_ = 0;
                const uint code = decoded(wanted);
                // A byte-order mark at the very start is what the conversion of the whole text may drop.
                if (code == 0 || (code == 0xFEFF && !started_))
                    failed_ = true;
                else
                    appendCharacter(bytes_, code, table_);
                started_ = true;
            }
        }
    }

    /// Whether the text ended inside a sequence.
    bool unfinished() const { return pendingSize_ != 0; }

private:
    /// The character of a complete sequence; 0 for one that is no UTF-8 or a noncharacter.
    uint decoded(int length) const {
        const char32_t code = decodeUtf8Sequence(pending_, std::size_t(length));
        if (code == 0xFFFFFFFF || (code >= 0xFDD0 && code <= 0xFDEF) || (code & 0xFFFE) == 0xFFFE)
            return 0;
        return uint(code);
    }

    QByteArray& bytes_;
    const std::vector<char>& table_;
    unsigned char pending_[4] = {};
    int pendingSize_ = 0;
    bool started_ = false;
    bool failed_ = false;
};

/// The whole document as UTF-8, then as UTF-16, then in CP1251: for text that the writer above does not take.
QByteArray convertedWhole(const XmlDocument& document, const std::vector<char>& table) {
    std::ostringstream stream;
    document.raw().save(stream, "\t", pugi::format_indent | pugi::format_no_declaration, pugi::encoding_utf8);
    const QString text = QString::fromStdString(stream.str());
    QByteArray bytes = declaration;
    bytes.reserve(bytes.size() + text.size() + text.size() / 8);
    for (int i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        appendCharacter(
            bytes,
            QChar::isHighSurrogate(c) && i + 1 < text.size() ? QChar::surrogateToUcs4(c, text[++i].unicode()) : uint(c),
            table);
    }
    return bytes;
}

} // namespace

QByteArray cp1251Document(const XmlDocument& document) {
    const std::vector<char>& table = cp1251Bytes();
    QByteArray bytes = declaration;
    Cp1251Writer writer(bytes, table);
    document.raw().save(writer, "\t", pugi::format_indent | pugi::format_no_declaration, pugi::encoding_utf8);
    if (writer.failed() || writer.unfinished())
        return convertedWhole(document, table);
    return bytes;
}

} // namespace kivo::schema
