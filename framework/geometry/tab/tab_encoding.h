#pragma once

// What the TAB writers share: the CP1251 recoding of texts, the driver's empty table, and the exchange of a table's
// files for the old ones.

#include "framework/geometry/coordsys/coord_sys.h"

#include <QByteArray>
#include <QStringList>
#include <QTextCodec>

#include <functional>
#include <string>
#include <string_view>
#include <vector>

class OGREnvelope;
class OGRFeatureDefn;

class QFileInfo;

namespace kivo {

class FileExchange;

/// UTF-8 or UTF-16 to CP1251 for the table's texts and column names. The driver, told the encoding, recodes each
/// value itself at the price of a converter opened and 32 KB cleared a value, a good part of a large table's writing;
/// so a table whose rows have nothing else to recode (their styles are ASCII) is made without an encoding, its texts
/// are given in CP1251 here, and its header then declares the charset. A character that CP1251 lacks is left out,
/// and so is a byte that is no UTF-8, as the driver does.
class Cp1251 {
public:
    Cp1251() : units_(0x10000, '\0') {
        for (char16_t code = 1; code < 0x80; ++code)
            units_[code] = char(code);
        QTextCodec* codec = QTextCodec::codecForName("windows-1251");
        for (int byte = 0x80; byte < 0x100; ++byte) {
            const char raw = char(byte);
            const QString character = codec ? codec->toUnicode(&raw, 1) : QString();
            if (character.size() != 1 || character[0] == QChar::ReplacementCharacter || character[0].unicode() < 0x80)
                continue;
            if (char& unit = units_[character[0].unicode()]; !unit) // the first byte of a character, should two give it
                unit = raw;
        }
    }

    static const Cp1251& instance() {
        static const Cp1251 table;
        return table;
    }

    /// The byte of a character beyond ASCII, or 0 when CP1251 lacks it.
    char byteOf(char32_t code) const { return code >= 0x80 && code < 0x10000 ? units_[code] : '\0'; }

    /// False when the text is plain ASCII and needs no change. The text ends at its first zero byte.
    bool recode(const char* text, std::string& out) const {
        const auto* at = reinterpret_cast<const unsigned char*>(text);
        while (*at && *at < 0x80)
            ++at;
        if (!*at)
            return false;
        out.assign(text, reinterpret_cast<const char*>(at));
        while (*at) {
            const unsigned char lead = *at;
            if (lead < 0x80) {
                out += char(lead);
                ++at;
                continue;
            }
            const int length = lead >= 0xF0 && lead < 0xF8 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC2 && lead < 0xE0 ? 2 : 0;
            char32_t code = length == 4 ? lead & 0x07 : length == 3 ? lead & 0x0F : lead & 0x1F;
            int taken = 1;
            for (; length && taken < length && (at[taken] & 0xC0) == 0x80; ++taken)
                code = code << 6 | (at[taken] & 0x3F);
            if (!length || taken < length) { // not UTF-8: this byte goes
                ++at;
                continue;
            }
            at += length;
            if (const char byte = byteOf(code))
                out += byte;
        }
        return true;
    }

    QByteArray recode(const QByteArray& text) const {
        std::string out;
        return recode(text.constData(), out) ? QByteArray(out.data(), qsizetype(out.size())) : text;
    }

    /// Puts the text into `out` in CP1251, as its UTF-8 would be recoded. False, and `out` undefined, when the text
    /// holds a zero or a surrogate, which its UTF-8 gives otherwise: the caller then recodes that.
    bool recode(const QString& text, std::string& out) const {
        out.resize(size_t(text.size()));
        char* into = out.data();
        const auto* unit = reinterpret_cast<const char16_t*>(text.constData());
        const auto* end = unit + text.size();
        // No branch for each character: a text mixes ASCII and Cyrillic in every word.
        bool other = false;
        const char* const bytes = units_.data(); // held here, as the bytes written could be the table's
        for (; unit < end; ++unit) {
            const char16_t code = *unit;
            const char byte = bytes[code];
            *into = byte;
            into += byte != '\0';
            other |= code == 0 || (code & 0xF800) == 0xD800;
        }
        if (other)
            return false;
        out.resize(size_t(into - out.data()));
        return true;
    }

    /// Puts UTF-8 into `out` in CP1251, as the text it reads as would be recoded. False, and `out` undefined, unless
    /// it is plain UTF-8 of the basic plane without a zero: the caller then reads it as a text first.
    bool recode(std::string_view utf8, std::string& out) const {
        out.resize(utf8.size());
        char* into = out.data();
        const auto* at = reinterpret_cast<const unsigned char*>(utf8.data());
        const auto* end = at + utf8.size();
        while (at < end) {
            const unsigned char lead = *at;
            char32_t code = 0;
            if (lead < 0x80) {
                if (!lead)
                    return false;
                *into++ = char(lead);
                ++at;
                continue;
            }
            if (lead >= 0xC2 && lead < 0xE0 && end - at >= 2 && (at[1] & 0xC0) == 0x80) {
                code = char32_t(lead & 0x1F) << 6 | (at[1] & 0x3F);
                at += 2;
            } else if (lead >= 0xE0 && lead < 0xF0 && end - at >= 3 && (at[1] & 0xC0) == 0x80 &&
                       (at[2] & 0xC0) == 0x80) {
                code = char32_t(lead & 0x0F) << 12 | char32_t(at[1] & 0x3F) << 6 | (at[2] & 0x3F);
                at += 3;
                if (code < 0x800 || (code >= 0xD800 && code < 0xE000))
                    return false;
            } else {
                return false;
            }
            if (const char byte = byteOf(code))
                *into++ = byte;
        }
        out.resize(size_t(into - out.data()));
        return true;
    }

private:
    std::vector<char> units_; // by the character of the basic plane: its byte, or 0 for none (and for U+0000)
};

/// The files of a table without rows as the driver makes them, in CP1251: the header (.tab), the attribute file's
/// header (.dat) and the map file's header (.map) with the bounds that `extent` gives and the coordinate system.
struct EmptyTabTable {
    QByteArray header;
    QByteArray attributes;
    QByteArray map;
};
EmptyTabTable emptyTabTable(const OGRFeatureDefn& columns, const CoordSys& coordSys, const OGREnvelope& extent,
                            const QStringList& indexed);

/// Makes the table at `path`: `write` puts its files, named "table.tab", "table.dat" and so on, into the folder it is
/// given beside the table; they then replace the old table's in one exchange, which survives any failure before and is
/// finished at the next opening after a sudden end.
void placeTabTable(const QString& path, const std::function<void(const QString& folder)>& write);

/// The journal of the exchange of a table's files, beside the table.
QString tableExchangeJournal(const QString& path);
/// Adds the renames that put the written files ("<writtenBase>.tab", ".dat", ...) in the place of the table `target`,
/// and the removal of its files that the written ones do not replace.
void addTableExchange(FileExchange& exchange, const QString& writtenBase, const QFileInfo& target);
/// Finishes an exchange of the table's files that a sudden end interrupted; what opens a table calls it first.
void finishTableExchange(const QString& path);

} // namespace kivo
