#include "framework/core/text.h"

#include "framework/core/numbers.h"

#include <QTextCodec>
#include <QUuid>

#include <algorithm>
#include <bit>
#include <cstring>

namespace kivo {
namespace {

bool isSpace(QChar c) {
    return c.unicode() <= u' ';
}

char16_t upperLatin(char16_t c) {
    return c >= u'a' && c <= u'z' ? c - (u'a' - u'A') : c;
}

QTextCodec& ansiCodec() {
    static QTextCodec* const codec = QTextCodec::codecForName("windows-1251");
    return *codec;
}

/// One "%..." of a format.
struct Placeholder {
    bool left = false;
    int width = 0;
    int precision = -1;
    QChar kind;
};

QString formatted(const FormatArgument& argument, const Placeholder& as) {
    if (const auto* text = std::get_if<QString>(&argument.value))
        return as.precision < 0 ? *text : text->left(as.precision);
    const auto* whole = std::get_if<qint64>(&argument.value);
    const double real = whole ? static_cast<double>(*whole) : std::get<double>(argument.value);
    if (as.kind == 'f')
        return fixedDecimal(real, as.precision < 0 ? 2 : as.precision);
    if (!whole)
        return FloatToStr(real);
    if (as.kind == 'x')
        return QString::number(*whole, 16).toUpper().rightJustified(as.precision, '0');
    return StrZero(*whole, as.precision);
}

} // namespace

QString TrimLeft(const QString& text) {
    return text.mid(std::find_if_not(text.begin(), text.end(), isSpace) - text.begin());
}

QString TrimRight(const QString& text) {
    return text.left(text.rend() - std::find_if_not(text.rbegin(), text.rend(), isSpace));
}

QString Trim(const QString& text) {
    if (text.isEmpty() || (!isSpace(text.front()) && !isSpace(text.back())))
        return text;
    return TrimLeft(TrimRight(text));
}

bool isBlank(const QString& text) {
    return std::all_of(text.begin(), text.end(), isSpace);
}

bool EqualText(const QString& a, const QString& b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                      [](QChar x, QChar y) { return upperLatin(x.unicode()) == upperLatin(y.unicode()); });
}

bool EqualText(const QString& a, const char* b) {
    // Keywords are nearly always ASCII, and then need no conversion.
    int i = 0;
    for (; b[i] != 0; ++i) {
        if (static_cast<unsigned char>(b[i]) >= 0x80)
            return EqualText(a, QString(b));
        if (i == a.size() || upperLatin(a[i].unicode()) != upperLatin(b[i]))
            return false;
    }
    return i == a.size();
}

QString UpperCase(const QString& text) {
    QString result = text;
    for (QChar& c : result)
        c = upperLatin(c.unicode());
    return result;
}

QString LowerCase(const QString& text) {
    QString result = text;
    for (QChar& c : result) {
        if (c >= 'A' && c <= 'Z')
            c = c.toLower();
    }
    return result;
}

bool CText(const QString& a, const QString& b) {
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

bool CText(const QString& a, std::initializer_list<QString> anyOf) {
    return std::ranges::any_of(anyOf, [&](const QString& b) { return CText(a, b); });
}

QString UCase(const QString& text) {
    return text.toUpper();
}

QString LCase(const QString& text) {
    return text.toLower();
}

QString UCaseFirst(const QString& text) {
    return text.left(1).toUpper() + text.mid(1);
}

bool FText(const QString& needle, const QString& text) {
    return !needle.isEmpty() && text.contains(needle, Qt::CaseInsensitive);
}

bool containsText(const QString& text, const QString& needle) {
    return findText(text, needle) >= 0;
}

int findText(const QString& text, const QString& needle, int from) {
    return needle.isEmpty() ? -1 : text.indexOf(needle, from);
}

QString textBefore(const QString& text, const QString& delimiter) {
    return text.left(findText(text, delimiter));
}

QString textAfter(const QString& text, const QString& delimiter) {
    const int at = findText(text, delimiter);
    return at < 0 ? QString() : text.mid(at + delimiter.size());
}

QStringList StrToList(const QString& text, const QString& delimiter, bool trimPieces, bool respectQuotes) {
    const QString whole = Trim(text);
    QStringList pieces;
    int start = 0;
    const auto endPiece = [&](int end) {
        const QString piece = whole.mid(start, end - start);
        pieces << (trimPieces ? Trim(piece) : piece);
        start = end + delimiter.size();
    };
    bool quoted = false;
    for (int i = 0; i < whole.size() && !delimiter.isEmpty(); ++i) {
        if (respectQuotes && whole[i] == '"')
            quoted = !quoted;
        else if (!quoted && i >= start && QStringView(whole).mid(i).startsWith(delimiter))
            endPiece(i);
    }
    if (start < whole.size())
        endPiece(whole.size());
    return pieces;
}

QStringList splitLines(const QString& text) {
    QStringList lines = QString(text).replace("\r\n", "\n").replace('\r', '\n').split('\n');
    if (lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

QString oneLine(const QString& text, const QString& lineBreak) {
    return QString(text).replace("\r\n", "\n").replace('\r', '\n').replace('\n', lineBreak);
}

QString CombineStr(const QString& first, const QString& delimiter, const QString& second) {
    return first.isEmpty() || second.isEmpty() ? first + second : first + delimiter + second;
}

QString AddSlash(const QString& text, QChar slash) {
    const QString trimmed = Trim(text);
    return trimmed.isEmpty() || trimmed.endsWith(slash) ? trimmed : trimmed + slash;
}

QString StrgPrep(const QString& text, QChar filler) {
    static const QString separators = R"( ".,;:'|\/!@#%^&*()<>[]$№-)";
    QString result = UCase(text);
    for (QChar& c : result) {
        if (separators.contains(c))
            c = filler;
    }
    return result;
}

QString TranslitRus2Lat(const QString& text) {
    static const QString russian = "абвгдеёжзийклмнопрстуфхцчшщъыьэюя";
    static const QStringList latin =
        QString("a,b,v,g,d,e,yo,zh,z,i,y,k,l,m,n,o,p,r,s,t,u,f,kh,ts,ch,sh,shch,,y,,e,yu,ya").split(',');
    QString result;
    for (int i = 0; i < text.size(); ++i) {
        const int letter = russian.indexOf(text[i].toLower());
        if (letter < 0)
            result += text[i];
        else if (text[i].isLower())
            result += latin[letter];
        else if (i + 1 < text.size() && text[i + 1].isLower())
            result += UCaseFirst(latin[letter]);
        else
            result += latin[letter].toUpper();
    }
    return result;
}

QByteArray toAnsi(const QString& text) {
    return ansiCodec().fromUnicode(text);
}

QString fromAnsi(const QByteArray& bytes) {
    return ansiCodec().toUnicode(bytes);
}

// Over 60 lines: one pass of the hot loop, whose fast paths (ASCII words, runs of pairs) must stay in one frame.
qsizetype invalidUtf8At(const char* bytes, qsizetype size) {
    const auto* text = reinterpret_cast<const unsigned char*>(bytes);
    for (qsizetype at = 0; at < size;) {
        // Most of a document is ASCII: eight bytes at a time while none has its high bit, then on to the first that
        // has it (the bytes are read into the word lowest first).
        quint64 word = 0;
        while (size - at >= 8) {
            std::memcpy(&word, text + at, 8);
            const quint64 high = word & 0x8080808080808080ULL;
            if (high == 0) {
                at += 8;
                continue;
            }
            if constexpr (std::endian::native == std::endian::little)
                at += std::countr_zero(high) / 8;
            break;
        }
        if (at == size)
            break;
        const unsigned char lead = text[at];
        if (lead < 0x80) {
            ++at;
            continue;
        }
        // Two bytes (Cyrillic among them) are the most of what is not ASCII: a run of them (a word) is passed at once.
        if (lead >= 0xC2 && lead <= 0xDF) {
            // Four pairs at a time: each lead 110xxxxx but not C0 or C1, each second byte 10xxxxxx.
            if constexpr (std::endian::native == std::endian::little)
                while (size - at >= 8) {
                    std::memcpy(&word, text + at, 8);
                    if ((word & 0xC0E0C0E0C0E0C0E0ULL) != 0x80C080C080C080C0ULL ||
                        (((word & 0x001E001E001E001EULL) + 0x007F007F007F007FULL) & 0x0080008000800080ULL) !=
                            0x0080008000800080ULL)
                        break;
                    at += 8;
                }
            if (at == size || text[at] < 0xC2 || text[at] > 0xDF)
                continue;
            do {
                if (size - at < 2 || (text[at + 1] & 0xC0) != 0x80)
                    return at;
                at += 2;
            } while (at < size && text[at] >= 0xC2 && text[at] <= 0xDF);
            continue;
        }
        // The first continuation byte has a narrower range after these leads (RFC 3629, section 4).
        int length = 0;
        unsigned char low = 0x80, high = 0xBF;
        if (lead >= 0xC2 && lead <= 0xDF) {
            length = 2;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            length = 3;
            low = lead == 0xE0 ? 0xA0 : 0x80;
            high = lead == 0xED ? 0x9F : 0xBF;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            length = 4;
            low = lead == 0xF0 ? 0x90 : 0x80;
            high = lead == 0xF4 ? 0x8F : 0xBF;
        } else {
            return at;
        }
        if (size - at < length || text[at + 1] < low || text[at + 1] > high)
            return at;
        for (int next = 2; next < length; ++next)
            if ((text[at + next] & 0xC0) != 0x80)
                return at;
        at += length;
    }
    return -1;
}

namespace {

/// A half of a pair of UTF-16 without its other half stands for no character: it is read as U+FFFD, which a file
/// written again keeps, where the half itself would be lost.
QString withoutLoneHalves(QString text) {
    for (int at = 0; at < text.size(); ++at) {
        if (text.at(at).isHighSurrogate() && at + 1 < text.size() && text.at(at + 1).isLowSurrogate())
            ++at;
        else if (text.at(at).isSurrogate())
            text[at] = QChar::ReplacementCharacter;
    }
    return text;
}

} // namespace

QString decodeText(const QByteArray& bytes) {
    if (const QTextCodec* marked = QTextCodec::codecForUtfText(bytes, nullptr))
        return withoutLoneHalves(marked->toUnicode(bytes));
    // Valid UTF-8 is told by its bytes, without decoding the text twice to see whether it comes back the same.
    return invalidUtf8At(bytes) < 0 ? QString::fromUtf8(bytes.constData(), bytes.size()) : fromAnsi(bytes);
}

QString GetNewGUID() {
    return QUuid::createUuid().toString().toUpper();
}

QString formatList(const QString& format, std::initializer_list<FormatArgument> arguments) {
    QString result;
    size_t next = 0;
    int i = 0;
    const auto skip = [&](char c) { return i < format.size() && format[i] == c && ++i; };
    const auto number = [&] {
        int value = 0;
        for (; i < format.size() && format[i] >= '0' && format[i] <= '9'; ++i)
            value = std::min(value * 10 + format[i].digitValue(), 10'000);
        return value;
    };
    while (i < format.size()) {
        const int start = i;
        if (!skip('%') || skip('%')) {
            result += format[start];
            i = std::max(i, start + 1);
            continue;
        }
        if (const int index = number(); skip(':'))
            next = index;
        else
            i = start + 1;
        Placeholder as{.left = skip('-'), .width = number()};
        if (skip('.'))
            as.precision = number();
        if (i == format.size() || next >= arguments.size() || !QStringView(u"sdxfg").contains(format[i].toLower())) {
            result += format.mid(start, i - start);
            continue;
        }
        as.kind = format[i++].toLower();
        const QString value = formatted(arguments.begin()[next++], as);
        result += as.left ? value.leftJustified(as.width) : value.rightJustified(as.width);
    }
    return result;
}

} // namespace kivo
