#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

namespace kivo {

/// The length of a UTF-8 sequence by its first byte; 0 for a byte that begins none.
std::size_t utf8SequenceLength(unsigned char lead);
/// The character of a whole UTF-8 sequence of that length, or U+FFFFFFFF for one that is no UTF-8: a byte that does
/// not continue it, an overlong form, a surrogate or a code beyond Unicode.
char32_t decodeUtf8Sequence(const unsigned char* bytes, std::size_t length);

/// An encoding of one byte a character, windows-1251 say, as iconv reads and writes it, held as a table: iconv takes
/// a call per character, and reads such a text several times slower than a table does. Not valid for an encoding
/// that iconv does not know, that has longer characters or shifts, or whose bytes read otherwise in a row than alone.
class ByteTable {
public:
    explicit ByteTable(const char* encoding);

    bool valid() const { return valid_; }

    /// UTF-8 of [in, in + size) into [out, out + room), as far as it goes: `in` and `out` are left after what was
    /// converted. False at a byte that no character is (left at it); true with bytes left when the room ran out.
    bool toUtf8(const char*& in, std::size_t& size, char*& out, std::size_t& room) const;

    /// The bytes of UTF-8 [in, in + size), as far as they go; a character that the last bytes cut is left. False at
    /// a character that the encoding lacks, or bytes that are no UTF-8 (left at them).
    bool fromUtf8(const char*& in, std::size_t& size, char*& out, std::size_t& room) const;

private:
    bool valid_ = false;
    bool asciiAsIs_ = false; // bytes below 0x80 are their own UTF-8
    std::array<std::array<char, 4>, 256> utf8_{};
    std::array<std::uint8_t, 256> length_{};       // 0 for a byte that no character is
    std::vector<std::pair<char32_t, char>> bytes_; // each character's byte, by the character
};

/// Bytes of an encoding turned into UTF-8 as the judge's libxml2 reads them: by a ByteTable where one can be made,
/// else by iconv.
class ToUtf8 {
public:
    explicit ToUtf8(const char* encoding);
    ~ToUtf8();
    ToUtf8(const ToUtf8&) = delete;
    ToUtf8& operator=(const ToUtf8&) = delete;

    /// False for an encoding that the system does not know.
    bool valid() const;

    enum class Stop {
        Done,        ///< all was converted
        NoRoom,      ///< the room ran out before the bytes
        Cut,         ///< the last bytes begin a character that the next bytes end
        Undecodable, ///< at bytes that no character is
    };
    /// Converts [in, in + size) into [out, out + room) as far as it goes, leaving `in` and `out` after it.
    Stop convert(const char*& in, std::size_t& size, char*& out, std::size_t& room);

private:
    ByteTable table_;
    void* converter_; // iconv's, where no table is
};

} // namespace kivo
