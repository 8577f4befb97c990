#include "framework/core/byte_table.h"

#include <iconv.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string>
#include <string_view>

namespace kivo {
namespace {

/// One conversion of iconv, from its first state.
class Converter {
public:
    Converter(const char* to, const char* from) : converter_(iconv_open(to, from)) {}
    ~Converter() {
        if (valid())
            iconv_close(converter_);
    }
    Converter(const Converter&) = delete;
    Converter& operator=(const Converter&) = delete;

    bool valid() const { return converter_ != iconv_t(-1); }

    /// The whole of `text` converted; false with errno when iconv stops.
    bool convert(std::string_view text, std::string& result) {
        iconv(converter_, nullptr, nullptr, nullptr, nullptr);
        result.assign(text.size() * 4 + 16, '\0');
        char* in = const_cast<char*>(text.data());
        std::size_t left = text.size();
        char* out = result.data();
        std::size_t room = result.size();
        const bool done = iconv(converter_, &in, &left, &out, &room) != std::size_t(-1) && left == 0;
        result.resize(std::size_t(out - result.data()));
        return done;
    }

private:
    iconv_t converter_;
};

/// How many bytes from `text` on are below 0x80, eight at a time.
std::size_t asciiRun(const char* text, std::size_t size) {
    std::size_t at = 0;
    for (std::uint64_t word; at + 8 <= size; at += 8) {
        std::memcpy(&word, text + at, 8);
        if (word & 0x8080808080808080u)
            break;
    }
    while (at < size && (static_cast<unsigned char>(text[at]) & 0x80) == 0)
        ++at;
    return at;
}

} // namespace

std::size_t utf8SequenceLength(unsigned char lead) {
    if (lead < 0x80)
        return 1;
    if (lead >= 0xC2 && lead <= 0xDF)
        return 2;
    if (lead >= 0xE0 && lead <= 0xEF)
        return 3;
    if (lead >= 0xF0 && lead <= 0xF4)
        return 4;
    return 0;
}

char32_t decodeUtf8Sequence(const unsigned char* bytes, std::size_t length) {
    constexpr char32_t invalid = 0xFFFFFFFF;
    constexpr char32_t lowest[] = {0, 0, 0x80, 0x800, 0x10000};
    constexpr unsigned char leadBits[] = {0, 0x7F, 0x1F, 0x0F, 0x07};
    char32_t character = bytes[0] & leadBits[length];
    for (std::size_t at = 1; at < length; ++at) {
        if ((bytes[at] & 0xC0) != 0x80)
            return invalid;
        character = (character << 6) | (bytes[at] & 0x3F);
    }
    if (character < lowest[length] || character > 0x10FFFF || (character >= 0xD800 && character <= 0xDFFF))
        return invalid;
    return character;
}

ByteTable::ByteTable(const char* encoding) {
    Converter reading("UTF-8", encoding);
    Converter writing(encoding, "UTF-8");
    if (!reading.valid() || !writing.valid())
        return;
    std::string alone;
    std::string utf8;
    for (int byte = 0; byte < 256; ++byte) {
        const char in = char(byte);
        if (!reading.convert(std::string_view(&in, 1), utf8)) {
            if (errno != EILSEQ)
                return; // a byte that begins a longer character
            continue;   // one that no text holds
        }
        if (utf8.empty() || utf8.size() > 4)
            return; // one that changes how the next are read
        std::memcpy(utf8_[byte].data(), utf8.data(), utf8.size());
        length_[byte] = std::uint8_t(utf8.size());
        alone.push_back(in);
    }
    // The bytes in a row read as each reads alone, and each character is written back as its byte.
    std::string expected;
    for (const char byte : alone) {
        const unsigned char at = static_cast<unsigned char>(byte);
        const std::string_view character(utf8_[at].data(), length_[at]);
        std::string written;
        if (!writing.convert(character, written) || written.size() != 1)
            return;
        const std::size_t length = utf8SequenceLength(static_cast<unsigned char>(character[0]));
        if (length != character.size())
            return;
        bytes_.emplace_back(decodeUtf8Sequence(reinterpret_cast<const unsigned char*>(character.data()), length),
                            written[0]);
        expected.append(character);
    }
    if (!reading.convert(alone, utf8) || utf8 != expected)
        return;
    std::sort(bytes_.begin(), bytes_.end());
    if (std::adjacent_find(bytes_.begin(), bytes_.end(),
                           [](const auto& a, const auto& b) { return a.first == b.first; }) != bytes_.end())
        return;
    asciiAsIs_ = true;
    for (int byte = 0; byte < 0x80; ++byte)
        asciiAsIs_ = asciiAsIs_ && length_[byte] == 1 && utf8_[byte][0] == char(byte);
    valid_ = true;
}

bool ByteTable::toUtf8(const char*& in, std::size_t& size, char*& out, std::size_t& room) const {
    // While the room holds four bytes a byte, each character is written whole with four, of which its own count.
    const auto* from = reinterpret_cast<const unsigned char*>(in);
    const unsigned char* const end = from + std::min(size, room / 4);
    char* to = out;
    while (from < end) {
        if (asciiAsIs_ && end - from >= 8) {
            std::uint64_t word;
            std::memcpy(&word, from, 8);
            if ((word & 0x8080808080808080u) == 0) {
                std::memcpy(to, from, 8);
                from += 8;
                to += 8;
                continue;
            }
        }
        const std::size_t length = length_[*from];
        if (length == 0)
            break;
        std::memcpy(to, utf8_[*from].data(), 4);
        to += length;
        ++from;
    }
    size -= std::size_t(reinterpret_cast<const char*>(from) - in);
    room -= std::size_t(to - out);
    in = reinterpret_cast<const char*>(from);
    out = to;
    for (; size > 0; ++in, --size) {
        const unsigned char byte = static_cast<unsigned char>(*in);
        const std::size_t length = length_[byte];
        if (length == 0)
            return false;
        if (length > room)
            return true;
        std::memcpy(out, utf8_[byte].data(), length);
        out += length;
        room -= length;
    }
    return true;
}

bool ByteTable::fromUtf8(const char*& in, std::size_t& size, char*& out, std::size_t& room) const {
    while (size > 0 && room > 0) {
        if (asciiAsIs_) {
            const std::size_t run = asciiRun(in, std::min(size, room));
            std::memcpy(out, in, run);
            in += run;
            size -= run;
            out += run;
            room -= run;
            if (size == 0 || room == 0)
                return true;
        }
        const auto* bytes = reinterpret_cast<const unsigned char*>(in);
        const std::size_t length = utf8SequenceLength(bytes[0]);
        if (length == 0)
            return false;
        if (length > size)
            return true; // the rest comes with the next bytes
        const char32_t character = decodeUtf8Sequence(bytes, length);
        const auto found = std::lower_bound(bytes_.begin(), bytes_.end(), std::pair(character, char(0)),
                                            [](const auto& a, const auto& b) { return a.first < b.first; });
        if (found == bytes_.end() || found->first != character)
            return false;
        *out++ = found->second;
        --room;
        in += length;
        size -= length;
    }
    return true;
}

ToUtf8::ToUtf8(const char* encoding)
    : table_(encoding), converter_(table_.valid() ? iconv_t(-1) : iconv_open("UTF-8", encoding)) {}

ToUtf8::~ToUtf8() {
    if (converter_ != iconv_t(-1))
        iconv_close(iconv_t(converter_));
}

bool ToUtf8::valid() const {
    return table_.valid() || converter_ != iconv_t(-1);
}

ToUtf8::Stop ToUtf8::convert(const char*& in, std::size_t& size, char*& out, std::size_t& room) {
    if (table_.valid()) {
        if (!table_.toUtf8(in, size, out, room))
            return Stop::Undecodable;
        return size == 0 ? Stop::Done : Stop::NoRoom;
    }
    char* from = const_cast<char*>(in);
    const std::size_t done = iconv(iconv_t(converter_), &from, &size, &out, &room);
    const int why = errno;
    in = from;
    if (done != std::size_t(-1))
        return Stop::Done;
    return why == E2BIG ? Stop::NoRoom : why == EINVAL ? Stop::Cut : Stop::Undecodable;
}

} // namespace kivo
