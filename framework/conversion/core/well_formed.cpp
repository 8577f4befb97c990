#include "framework/conversion/core/well_formed.h"

#include "framework/core/text.h"

#include <QTextCodec>

#include <cstring>
#include <emmintrin.h>
#include <iconv.h>
#include <string_view>

namespace kivo::conversion {
namespace {

using Bytes = const unsigned char*;

constexpr size_t longestReference = 40;
constexpr size_t headSize = 1024; // the longest declaration read

constexpr bool isSpace(unsigned c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

/// Passes the white space at `p`; true when the piece ends there.
bool passSpaces(const unsigned char*& p, const unsigned char* end) {
    while (p < end && isSpace(*p))
        ++p;
    return p == end;
}

constexpr bool isChar(int c) {
    return c >= 0x20 ? c <= 0xD7FF || (c >= 0xE000 && c <= 0xFFFD) || (c >= 0x10000 && c <= 0x10FFFF)
                     : c == '\t' || c == '\n' || c == '\r';
}

constexpr bool isNameStart(int c) {
    if (c < 0x80)
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' || c == ':';
    return (c >= 0xC0 && c <= 0xD6) || (c >= 0xD8 && c <= 0xF6) || (c >= 0xF8 && c <= 0x2FF) ||
           (c >= 0x370 && c <= 0x37D) || (c >= 0x37F && c <= 0x1FFF) || (c >= 0x200C && c <= 0x200D) ||
           (c >= 0x2070 && c <= 0x218F) || (c >= 0x2C00 && c <= 0x2FEF) || (c >= 0x3001 && c <= 0xD7FF) ||
           (c >= 0xF900 && c <= 0xFDCF) || (c >= 0xFDF0 && c <= 0xFFFD) || (c >= 0x10000 && c <= 0xEFFFF);
}

constexpr bool isNameChar(int c) {
    return isNameStart(c) || (c >= '0' && c <= '9') || c == '-' || c == '.' || c == 0xB7 ||
           (c >= 0x300 && c <= 0x36F) || (c >= 0x203F && c <= 0x2040);
}

/// A table of the ASCII bytes that a loop passes over, and of those that it stops at.
struct Plain {
    std::array<bool, 256> is{};
    std::array<char, 4> stops{};
    constexpr Plain(std::string_view stopping) {
        for (int c = 0x20; c < 0x80; ++c)
            is[c] = stopping.find(static_cast<char>(c)) == std::string_view::npos;
        is['\t'] = is['\n'] = is['\r'] = true;
        for (size_t i = 0; i < stops.size(); ++i)
            stops[i] = stopping[std::min(i, stopping.size() - 1)];
    }
    bool operator()(unsigned char c) const { return is[c]; }

    /// Past the plain bytes at `at`, sixteen at a time: up to the first that is not, or to the last sixteen.
    Bytes skip(Bytes at, Bytes end) const {
        const __m128i stop0 = _mm_set1_epi8(stops[0]), stop1 = _mm_set1_epi8(stops[1]), stop2 = _mm_set1_epi8(stops[2]),
                      stop3 = _mm_set1_epi8(stops[3]);
        const __m128i space = _mm_set1_epi8(' '), tab = _mm_set1_epi8('\t'), lineFeed = _mm_set1_epi8('\n'),
                      carriage = _mm_set1_epi8('\r');
        while (end - at >= 16) {
            const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
            const __m128i stopped =
                _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(bytes, stop0), _mm_cmpeq_epi8(bytes, stop1)),
                             _mm_or_si128(_mm_cmpeq_epi8(bytes, stop2), _mm_cmpeq_epi8(bytes, stop3)));
            // Below a space as signed bytes: the controls and every byte from 0x80; white space is plain.
            const __m128i white =
                _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(bytes, tab), _mm_cmpeq_epi8(bytes, lineFeed)),
                             _mm_cmpeq_epi8(bytes, carriage));
            const __m128i low = _mm_andnot_si128(white, _mm_cmplt_epi8(bytes, space));
            if (const int mask = _mm_movemask_epi8(_mm_or_si128(stopped, low)))
                return at + __builtin_ctz(static_cast<unsigned>(mask));
            at += 16;
        }
        return at;
    }
};

constexpr Plain plainText("<&>");
constexpr Plain plainValue("<&\"'");
constexpr Plain plainComment("-");
constexpr Plain plainSection("]>");
constexpr Plain plainInstruction("?");

constexpr auto asciiName = [] {
    std::array<bool, 256> names{};
    for (int c = 0; c < 0x80; ++c)
        names[c] = isNameChar(c);
    return names;
}();

bool isPredefined(std::string_view name) {
    return name == "amp" || name == "lt" || name == "gt" || name == "quot" || name == "apos";
}

/// The value of a character's reference, "#65" or "#x41"; -1 when it is none.
int referencedCharacter(std::string_view name) {
    if (name.size() < 2 || name[0] != '#')
        return -1;
    const bool hex = name[1] == 'x';
    const size_t first = hex ? 2 : 1;
    if (first >= name.size())
        return -1;
    long value = 0;
    for (size_t i = first; i < name.size(); ++i) {
        const char c = name[i];
        int digit = -1;
        if (c >= '0' && c <= '9')
            digit = c - '0';
        else if (hex && c >= 'a' && c <= 'f')
            digit = c - 'a' + 10;
        else if (hex && c >= 'A' && c <= 'F')
            digit = c - 'A' + 10;
        if (digit < 0)
            return -1;
        value = value * (hex ? 16 : 10) + digit;
        if (value > 0x10FFFF)
            return -1;
    }
    return static_cast<int>(value);
}

} // namespace

size_t unfinishedUtf8Tail(const char* bytes, size_t size) {
    const auto* text = reinterpret_cast<const unsigned char*>(bytes);
    size_t back = 0;
    while (back < 3 && back < size && (text[size - 1 - back] & 0xC0) == 0x80)
        ++back;
    if (back == size)
        return 0;
    const unsigned char lead = text[size - 1 - back];
    const size_t length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
    return length > back + 1 ? back + 1 : 0;
}

TgxXMLWellFormedness::TgxXMLWellFormedness(QTextCodec* codec) : codec_(codec) {
    if (!codec_)
        return;
    // As the parser's converter reads each byte: a byte that it has no character for is no byte of the encoding.
    iconv_t converter = iconv_open("UTF-8", codec_->name().constData());
    for (int byte = 0x80; byte < 0x100; ++byte) {
        char one = static_cast<char>(byte);
        int c = -1;
        if (converter != reinterpret_cast<iconv_t>(-1)) {
            char out[8];
            char* in = &one;
            char* to = out;
            size_t inLeft = 1, outLeft = sizeof out;
            iconv(converter, nullptr, nullptr, nullptr, nullptr);
            if (iconv(converter, &in, &inLeft, &to, &outLeft) != static_cast<size_t>(-1) && inLeft == 0) {
                const QString decoded = QString::fromUtf8(out, static_cast<int>(to - out));
                c = decoded.size() == 1 ? decoded.front().unicode() : -1;
            }
        } else {
            const QString decoded = codec_->toUnicode(&one, 1);
            c = decoded.size() == 1 ? decoded.front().unicode() : -1;
        }
        high_[byte - 0x80] = c >= 0 && c != 0xFFFD && isChar(c) ? c : -1;
    }
    if (converter != reinterpret_cast<iconv_t>(-1))
        iconv_close(converter);
}

bool TgxXMLWellFormedness::fail(TgxXMLFault fault, const unsigned char* at, const QString& what) {
    fault_ = fault;
    faultAt_ = offset_ + (at - base_);
    what_ = what;
    return false;
}

int TgxXMLWellFormedness::character(const unsigned char*& at, const unsigned char* end) const {
    const unsigned lead = *at;
    if (lead < 0x80) {
        ++at;
        return static_cast<int>(lead);
    }
    if (codec_) {
        ++at;
        return high_[lead - 0x80];
    }
    int need = 0;
    int c = 0;
    int least = 0;
    if (lead >= 0xC2 && lead <= 0xDF) {
        need = 1, c = static_cast<int>(lead & 0x1F), least = 0x80;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        need = 2, c = static_cast<int>(lead & 0x0F), least = 0x800;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        need = 3, c = static_cast<int>(lead & 0x07), least = 0x10000;
    } else {
        return -1;
    }
    if (end - at <= need)
        return -1; // a piece ends at a character's end: the file ends inside this one
    for (int i = 1; i <= need; ++i) {
        if ((at[i] & 0xC0) != 0x80)
            return -1;
        c = (c << 6) | (at[i] & 0x3F);
    }
    if (c < least || !isChar(c))
        return -1;
    at += need + 1;
    return c;
}

QString TgxXMLWellFormedness::text(const std::string& bytes) const {
    return codec_ ? codec_->toUnicode(bytes.data(), static_cast<int>(bytes.size())) : QString::fromStdString(bytes);
}

/// `<?xml version="1.0" encoding="..." standalone="..."?>`, each part in its place.
bool TgxXMLWellFormedness::declaration(const unsigned char*& at, const unsigned char* end) {
    const std::string_view rest(reinterpret_cast<const char*>(at), static_cast<size_t>(end - at));
    const size_t close = rest.find("?>");
    if (close == std::string_view::npos)
        return fail(at, "объявление XML не закрыто «?>».");
    const std::string_view inside = rest.substr(5, close - 5);
    size_t i = 0;
    bool versioned = false;
    int part = 0; // the parts go in the order version, encoding, standalone
    for (;;) {
        const size_t spaceFrom = i;
        while (i < inside.size() && isSpace(static_cast<unsigned char>(inside[i])))
            ++i;
        if (i == inside.size())
            break;
        Bytes here = at + 5 + i;
        if (i == spaceFrom)
            return fail(here, "в объявлении XML части не разделены пробелом.");
        size_t nameEnd = i;
        while (nameEnd < inside.size() && inside[nameEnd] >= 'a' && inside[nameEnd] <= 'z')
            ++nameEnd;
        const std::string_view name = inside.substr(i, nameEnd - i);
        i = nameEnd;
        while (i < inside.size() && isSpace(static_cast<unsigned char>(inside[i])))
            ++i;
        if (i >= inside.size() || inside[i] != '=')
            return fail(here, "в объявлении XML после имени части нет «=».");
        ++i;
        while (i < inside.size() && isSpace(static_cast<unsigned char>(inside[i])))
            ++i;
        if (i >= inside.size() || (inside[i] != '"' && inside[i] != '\''))
            return fail(here, "значение в объявлении XML не в кавычках.");
        const size_t valueEnd = inside.find(inside[i], i + 1);
        if (valueEnd == std::string_view::npos)
            return fail(here, "значение в объявлении XML не закрыто кавычкой.");
        const std::string_view value = inside.substr(i + 1, valueEnd - i - 1);
        i = valueEnd + 1;
        const int order = name == "version" ? 1 : name == "encoding" ? 2 : name == "standalone" ? 3 : 0;
        if (order == 0 || order <= part || (order > 1 && !versioned))
            return fail(here, Format("в объявлении XML часть «%s» не на своём месте.",
                                     QString::fromUtf8(name.data(), static_cast<int>(name.size()))));
        part = order;
        bool valid = true;
        if (order == 1) {
            versioned = true;
            valid = value.size() > 2 && value.starts_with("1.") &&
                    value.substr(2).find_first_not_of("0123456789") == std::string_view::npos;
        } else if (order == 2) {
            // The mark of UTF-8 before another encoding's name: which of them the parser follows is its own.
            if (bom_ && QByteArray(value.data(), static_cast<int>(value.size())).toLower() != "utf-8") {
                undecided_ = true;
                return fail(here, "знак UTF-8 в начале файла, а объявлена другая кодировка.");
            }
            valid = !value.empty() && ((value[0] >= 'a' && value[0] <= 'z') || (value[0] >= 'A' && value[0] <= 'Z')) &&
                    value.find_first_not_of("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789._-") ==
                        std::string_view::npos;
        } else {
            valid = value == "yes" || value == "no";
        }
        if (!valid)
            return fail(here, Format("в объявлении XML недопустимое значение «%s».",
                                     QString::fromUtf8(value.data(), static_cast<int>(value.size()))));
    }
    if (!versioned)
        return fail(at, "в объявлении XML нет версии.");
    at += close + 2;
    return true;
}

bool TgxXMLWellFormedness::startElement(const unsigned char* at) {
    if (depth_ + 1 > static_cast<size_t>(xmlMaximumDepth))
        return fail(TgxXMLFault::depth, at, Format("Элементы вложены глубже %d уровней.", xmlMaximumDepth));
    if (open_.size() <= depth_)
        open_.resize(depth_ + 1);
    open_[depth_++].assign(name_);
    rootSeen_ = true;
    attributeCount_ = 0;
    textRun_ = 0;
    return true;
}

bool TgxXMLWellFormedness::endElement(const unsigned char* at) {
    if (depth_ == 0)
        return fail(at, Format("конечный тег </%s> не закрывает ни одного элемента.", text(name_)));
    if (open_[depth_ - 1] != name_)
        return fail(at, Format("конечный тег </%s> не закрывает элемент <%s>.", text(name_), text(open_[depth_ - 1])));
    --depth_;
    textRun_ = 0;
    return true;
}

bool TgxXMLWellFormedness::attributeNamed(const unsigned char* at) {
    for (size_t i = 0; i < attributeCount_; ++i)
        if (attributes_[i] == name_)
            return fail(at, Format("атрибут «%s» повторяется в элементе <%s>.", text(name_), text(open_[depth_ - 1])));
    if (attributes_.size() <= attributeCount_)
        attributes_.resize(attributeCount_ + 1);
    attributes_[attributeCount_++].assign(name_);
    return true;
}

bool TgxXMLWellFormedness::referenced(const unsigned char* at) {
    if (isPredefined(name_))
        return true;
    if (name_.starts_with('#')) {
        const int c = referencedCharacter(name_);
        return isChar(c) || fail(at, Format("ссылка «&%s;» не на допустимый знак.", text(name_)));
    }
    return fail(at, Format("ссылка на неизвестную сущность «&%s;».", text(name_)));
}

bool TgxXMLWellFormedness::feed(const char* bytes, size_t size) {
    if (fault_ != TgxXMLFault::none)
        return false;
    if (!started_) {
        // The declaration is read whole: the start is held until it holds the declaration's end, or could not.
        head_.append(bytes, size);
        if (head_.size() < headSize && head_.find("?>") == std::string::npos)
            return true;
        const bool whole = pieceOf(head_.data(), head_.size());
        std::string().swap(head_);
        return whole;
    }
    return pieceOf(bytes, size);
}

bool TgxXMLWellFormedness::counted(const unsigned char* from, const unsigned char* at) {
    textRun_ += static_cast<size_t>(at - from);
    return textRun_ <= xmlMaximumText ||
           fail(TgxXMLFault::hugeText, at, Format("Текст элемента длиннее %d байт.", static_cast<int>(xmlMaximumText)));
}

bool TgxXMLWellFormedness::pieceOf(const char* bytes, size_t size) {
    Bytes p = reinterpret_cast<Bytes>(bytes);
    const Bytes end = p + size;
    base_ = p;

    struct Advance {
        TgxXMLWellFormedness& self;
        size_t size;
        ~Advance() { self.offset_ += static_cast<qint64>(size); }
    } advance{*this, size};
    if (!started_) {
        started_ = true;
        bom_ = offset_ == 0 && size >= 3 && std::memcmp(p, "\xEF\xBB\xBF", 3) == 0;
        if (bom_)
            p += 3;
        if (end - p > 5 && std::memcmp(p, "<?xml", 5) == 0 && isSpace(p[5]) && !declaration(p, end))
            return false;
    }
    // Where a character is none of the encoding's, or no character of XML.
    const auto badCharacter = [&](Bytes at) {
        return fail(at, codec_ || *at < 0x80 ? Format("недопустимый знак с кодом %d.", static_cast<int>(*at))
                                             : QString("байты, которые не являются знаком UTF-8."));
    };
    // The next character of a name, or -1 at its end; `at` is passed over it.
    const auto nameCharacter = [&](Bytes& at) {
        if (*at < 0x80) {
            if (!asciiName[*at])
                return -1;
            return static_cast<int>(*at++);
        }
        Bytes next = at;
        const int c = character(next, end);
        if (c < 0 || !isNameChar(c))
            return -1;
        at = next;
        return c;
    };
    // Passes a name's characters over into `name_`; false at a fault.
    const auto readName = [&](Bytes& at) {
        const Bytes from = at;
        for (;;) {
            while (at < end && asciiName[*at])
                ++at;
            if (at == end || *at < 0x80 || nameCharacter(at) < 0)
                break;
        }
        name_.append(reinterpret_cast<const char*>(from), static_cast<size_t>(at - from));
    };
    // The start of a name: false when what is there begins none.
    const auto nameStarts = [&](Bytes at) {
        Bytes next = at;
        const int c = character(next, end);
        return c >= 0 && isNameStart(c);
    };
    // Text of any kind, passed over as long as it is plain; false when a character is none.
    const auto passText = [&](Bytes& at, const Plain& plain) {
        for (;;) {
            // A short run a byte at a time, a long one sixteen bytes at a time.
            const Bytes shortEnd = at + std::min<std::ptrdiff_t>(16, end - at);
            while (at < shortEnd && plain(*at))
                ++at;
            if (at == shortEnd)
                at = plain.skip(at, end);
            // Then a byte or, in Cyrillic mostly, two at a time.
            for (;;) {
                while (at < end && plain(*at))
                    ++at;
                if (!codec_ && at + 1 < end && *at >= 0xC2 && *at <= 0xDF && (at[1] & 0xC0) == 0x80) {
                    at += 2;
                    continue;
                }
                break;
            }
            if (at == end || *at < 0x80)
                return true;
            const Bytes before = at;
            if (character(at, end) < 0)
                return badCharacter(before);
        }
    };
    // The two bytes before `at`, across the pieces.
    const auto before = [&](Bytes at, int back) {
        return at - back >= base_ ? at[-back] : tail_[back - (at - base_) - 1];
    };
    struct Tail {
        TgxXMLWellFormedness& self;
        Bytes start, end;
        ~Tail() {
            const size_t size = static_cast<size_t>(end - start);
            if (size >= 2) {
                self.tail_[0] = end[-1];
                self.tail_[1] = end[-2];
            } else if (size == 1) {
                self.tail_[1] = self.tail_[0];
                self.tail_[0] = end[-1];
            }
        }
    } tail{*this, base_, end};

    while (p < end) {
        switch (state_) {
        case State::text: {
            if (depth_ == 0) {
                if (passSpaces(p, end))
                    break;
                if (*p != '<')
                    return fail(p, rootSeen_ ? QString("после элемента документа есть текст.")
                                             : QString("перед элементом документа есть текст."));
                ++p;
                state_ = State::markup;
                break;
            }
            const Bytes from = p;
            if (!passText(p, plainText))
                return false;
            if (!counted(from, p))
                return false;
            if (p == end)
                break;
            const unsigned char c = *p;
            if (c == '<') {
                state_ = State::markup;
            } else if (c == '&') {
                name_.clear();
                inValue_ = false;
                state_ = State::reference;
            } else if (c == '>') {
                if (before(p, 1) == ']' && before(p, 2) == ']')
                    return fail(p, "в тексте есть «]]>».");
            } else {
                return badCharacter(p);
            }
            ++p;
            break;
        }
        case State::markup: {
            const unsigned char c = *p;
            name_.clear();
            if (c == '/') {
                ++p;
                // Most end tags close what is open with its very name.
                if (depth_ > 0) {
                    const std::string& open = open_[depth_ - 1];
                    if (static_cast<size_t>(end - p) > open.size() && p[open.size()] == '>' &&
                        std::memcmp(p, open.data(), open.size()) == 0) {
                        p += open.size() + 1;
                        --depth_;
                        textRun_ = 0;
                        state_ = State::text;
                        break;
                    }
                }
                if (p < end && !nameStarts(p))
                    return fail(p, "после «</» нет имени элемента.");
                state_ = State::endName;
            } else if (c == '?') {
                ++p;
                if (p < end && !nameStarts(p))
                    return fail(p, "после «<?» нет имени инструкции.");
                textRun_ = 0;
                state_ = State::instructionTarget;
            } else if (c == '!') {
                ++p;
                bang_.clear();
                state_ = State::bang;
            } else {
                if (depth_ == 0 && rootSeen_)
                    return fail(p - 1, "после элемента документа есть второй элемент.");
                if (!nameStarts(p))
                    return fail(p, "знак «<» не начинает тега.");
                state_ = State::startName;
            }
            break;
        }
        case State::startName: {
            readName(p);
            if (p == end)
                break;
            const unsigned char c = *p;
            if (isSpace(c) || c == '>' || c == '/') {
                if (!startElement(p))
                    return false;
                ++p;
                spaced_ = true;
                state_ = c == '>' ? State::text : c == '/' ? State::emptyEnd : State::inTag;
            } else {
                return fail(p, Format("в имени элемента «%s» недопустимый знак.", text(name_)));
            }
            break;
        }
        case State::inTag: {
            const Bytes from = p;
            while (p < end && isSpace(*p))
                ++p;
            spaced_ = spaced_ || p > from;
            if (p == end)
                break;
            const unsigned char c = *p;
            if (c == '>') {
                ++p;
                state_ = State::text;
            } else if (c == '/') {
                ++p;
                state_ = State::emptyEnd;
            } else if (nameStarts(p)) {
                if (!spaced_)
                    return fail(p, Format("в теге <%s> атрибуты не разделены пробелом.", text(open_[depth_ - 1])));
                name_.clear();
                state_ = State::attributeName;
            } else {
                return fail(p, Format("в теге <%s> недопустимый знак.", text(open_[depth_ - 1])));
            }
            break;
        }
        case State::attributeName: {
            readName(p);
            if (p == end)
                break;
            if (!attributeNamed(p - std::min(name_.size(), static_cast<size_t>(p - base_))))
                return false;
            state_ = State::beforeEquals;
            break;
        }
        case State::beforeEquals: {
            if (passSpaces(p, end))
                break;
            if (*p != '=')
                return fail(p, Format("после имени атрибута «%s» нет «=».", lastAttribute()));
            ++p;
            state_ = State::afterEquals;
            break;
        }
        case State::afterEquals: {
            if (passSpaces(p, end))
                break;
            if (*p != '"' && *p != '\'')
                return fail(p, Format("значение атрибута «%s» не в кавычках.", lastAttribute()));
            quote_ = *p++;
            state_ = State::value;
            break;
        }
        case State::value: {
            if (!passText(p, plainValue))
                return false;
            if (p == end)
                break;
            const unsigned char c = *p;
            if (c == quote_) {
                spaced_ = false;
                state_ = State::inTag;
            } else if (c == '&') {
                name_.clear();
                inValue_ = true;
                state_ = State::reference;
            } else if (c == '<') {
                return fail(p, Format("в значении атрибута «%s» есть знак «<».", lastAttribute()));
            } else if (c != '"' && c != '\'') {
                return badCharacter(p);
            }
            ++p;
            break;
        }
        case State::emptyEnd: {
            if (*p != '>')
                return fail(p, "после «/» в теге нет «>».");
            ++p;
            --depth_;
            state_ = State::text;
            break;
        }
        case State::endName: {
            readName(p);
            if (name_.empty())
                return fail(p, "после «</» нет имени элемента.");
            if (p == end)
                break;
            state_ = State::afterEndName;
            break;
        }
        case State::afterEndName: {
            if (passSpaces(p, end))
                break;
            if (*p != '>')
                return fail(p, Format("в конечном теге </%s> недопустимый знак.", text(name_)));
            if (!endElement(p))
                return false;
            ++p;
            state_ = State::text;
            break;
        }
        case State::reference: {
            while (p < end && *p != ';' && name_.size() <= longestReference &&
                   (asciiName[*p] || *p == '#' || *p >= 0x80))
                name_ += static_cast<char>(*p++);
            if (p == end && name_.size() <= longestReference)
                break;
            if (p == end || *p != ';' || name_.empty())
                return fail(p, "знак «&» не начинает ссылки: ссылка не закрыта «;».");
            if (!referenced(p))
                return false;
            ++p;
            state_ = inValue_ ? State::value : State::text;
            break;
        }
        case State::bang: {
            static constexpr std::string_view comment = "--", section = "[CDATA[", doctype = "DOCTYPE";
            while (p < end && bang_.size() < section.size()) {
                bang_ += static_cast<char>(*p++);
                if (bang_ == comment) {
                    dashes_ = 0;
                    textRun_ = 0;
                    state_ = State::comment;
                    break;
                }
                if (bang_ == section) {
                    if (depth_ == 0)
                        return fail(p, "символьный раздел вне элемента документа.");
                    brackets_ = 0;
                    state_ = State::cdata;
                    break;
                }
                if (bang_ == doctype)
                    return rootSeen_ ? fail(p, "объявление DOCTYPE не в начале документа.")
                                     : fail(TgxXMLFault::doctype, p, "объявление DOCTYPE.");
                if (!comment.starts_with(bang_) && !section.starts_with(bang_) && !doctype.starts_with(bang_))
                    return fail(p - 1, "после «<!» нет ни комментария, ни символьного раздела.");
            }
            break;
        }
        case State::comment: {
            const unsigned char c = *p;
            if (c == '-') {
                if (dashes_ == 2)
                    return fail(p, "в комментарии есть «--».");
                ++dashes_;
                ++p;
                break;
            }
            if (dashes_ == 2) {
                if (c != '>')
                    return fail(p, "в комментарии есть «--».");
                ++p;
                state_ = State::text;
                break;
            }
            dashes_ = 0;
            if (!passText(p, plainComment))
                return false;
            if (p < end && *p != '-')
                return badCharacter(p);
            break;
        }
        case State::cdata: {
            const Bytes from = p;
            if (!passText(p, plainSection))
                return false;
            if (p > from)
                brackets_ = 0;
            if (!counted(from, p))
                return false;
            if (p == end)
                break;
            const unsigned char c = *p;
            if (c == ']') {
                ++brackets_;
            } else if (c == '>') {
                if (brackets_ >= 2)
                    state_ = State::text;
                brackets_ = 0;
            } else {
                return badCharacter(p);
            }
            ++p;
            break;
        }
        case State::instructionTarget: {
            readName(p);
            if (name_.empty())
                return fail(p, "после «<?» нет имени инструкции.");
            if (p == end)
                break;
            if (name_.size() == 3 && (name_[0] | 0x20) == 'x' && (name_[1] | 0x20) == 'm' && (name_[2] | 0x20) == 'l')
                return fail(p, "объявление XML не в начале документа.");
            if (*p == '?') {
                state_ = State::instructionEnd;
            } else if (isSpace(*p)) {
                question_ = false;
                state_ = State::instruction;
            } else {
                return fail(p, Format("в имени инструкции «%s» недопустимый знак.", text(name_)));
            }
            ++p;
            break;
        }
        case State::instructionEnd: {
            if (*p != '>')
                return fail(p, "после «?» в инструкции нет «>».");
            ++p;
            state_ = State::text;
            break;
        }
        case State::instruction: {
            if (question_ && *p == '>') {
                ++p;
                state_ = State::text;
                break;
            }
            if (*p == '?') {
                question_ = true;
                ++p;
                break;
            }
            question_ = false;
            if (!passText(p, plainInstruction))
                return false;
            if (p < end && *p != '?')
                return badCharacter(p);
            break;
        }
        }
    }
    return true;
}

bool TgxXMLWellFormedness::finish() {
    if (fault_ != TgxXMLFault::none)
        return false;
    if (!started_ && !pieceOf(head_.data(), head_.size()))
        return false;
    base_ = nullptr;
    const Bytes at = nullptr;
    if (depth_ > 0)
        return fail(at, Format("документ обрывается: элемент <%s> не закрыт.", text(open_[depth_ - 1])));
    if (state_ != State::text)
        return fail(at, "документ обрывается посреди разметки.");
    if (!rootSeen_)
        return fail(at, "в документе нет элемента.");
    return true;
}

} // namespace kivo::conversion
