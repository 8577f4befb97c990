#include "framework/core/byte_table.h"
#include "tests/support/test.h"

#include <iconv.h>

#include <string>

namespace kivo::test {
namespace {

/// iconv's reading of the bytes; `converted` tells whether it took them all.
std::string byIconv(const std::string& bytes, bool& converted) {
    const iconv_t converter = iconv_open("UTF-8", "WINDOWS-1251");
    std::string out(bytes.size() * 4 + 16, '\0');
    char* in = const_cast<char*>(bytes.data());
    std::size_t left = bytes.size();
    char* into = out.data();
    std::size_t room = out.size();
    converted = iconv(converter, &in, &left, &into, &room) != std::size_t(-1);
    iconv_close(converter);
    out.resize(std::size_t(into - out.data()));
    return out;
}

struct Converted {
    bool whole;       // what the conversion returned
    std::string out;  // what it wrote
    std::size_t left; // bytes of the input that it left
};

using Conversion = bool (ByteTable::*)(const char*&, std::size_t&, char*&, std::size_t&) const;

Converted convert(const ByteTable& table, Conversion conversion, const std::string& input, std::size_t room) {
    std::string out(room, '\0');
    const char* in = input.data();
    std::size_t size = input.size();
    char* into = out.data();
    const bool whole = (table.*conversion)(in, size, into, room);
    out.resize(std::size_t(into - out.data()));
    return {whole, out, size};
}

const ByteTable windows1251("WINDOWS-1251");

TEST(ByteTable, ReadsAndWritesEveryByteAsIconvDoes) {
    ASSERT_TRUE(windows1251.valid());
    for (int byte = 0; byte < 256; ++byte) {
        const std::string alone(1, char(byte));
        bool character = false;
        const std::string utf8 = byIconv(alone, character);
        const Converted read = convert(windows1251, &ByteTable::toUtf8, alone, 8);
        EXPECT_EQ(read.whole, character) << byte;
        if (!character) {
            EXPECT_EQ(read.left, 1u) << "left at the byte that is no character";
            continue;
        }
        EXPECT_EQ(read.out, utf8) << byte;
        const Converted written = convert(windows1251, &ByteTable::fromUtf8, utf8, 2);
        EXPECT_TRUE(written.whole) << byte;
        EXPECT_EQ(written.out, alone) << byte;
    }
    // Beside the runs of ASCII, which go eight bytes at a time.
    bool whole = false;
    const std::string text = "<name>\xC6\xE8\xEB\xEE\xE9 \xE4\xEE\xEC \xB9 12, \xEA\xE2. 3</name><area>1203.5</area>";
    EXPECT_EQ(convert(windows1251, &ByteTable::toUtf8, text, 4 * text.size()).out, byIconv(text, whole));
}

TEST(ByteTable, StopsWhereTheRoomEndsAndLeavesACutCharacterForTheNextBytes) {
    const std::string text = "abc\xC6\xE8\xEB\xEE\xE9 \xB9 1"; // "abcЖилой № 1"
    const Converted read = convert(windows1251, &ByteTable::toUtf8, text, 6);
    EXPECT_TRUE(read.whole);
    EXPECT_EQ(read.out, "abc\xD0\x96"); // no half of "и"
    EXPECT_EQ(read.left, text.size() - 4);

    const Converted written = convert(windows1251, &ByteTable::fromUtf8, "\xD0\x96\xD0\xB8\xD0", 8);
    EXPECT_TRUE(written.whole);
    EXPECT_EQ(written.out, "\xC6\xE8"); // "Жи", and the first byte of a letter waits
    EXPECT_EQ(written.left, 1u);
}

TEST(ByteTable, RefusesWhatTheEncodingLacksAndWhatIsNoUtf8) {
    struct Case {
        std::string utf8;
        std::string before; // what is written before the refusal
    };
    const Case cases[] = {
        {"ab\xE2\x82\xAC\xE4\xB8\xAD", "ab\x88"}, // the euro sign, then a Chinese letter
        {"ab\xC0\x81", "ab"},                     // an overlong "A"
        {"ab\xED\xA0\x80", "ab"},                 // half of a surrogate pair
        {"ab\xFF", "ab"},
    };
    for (const Case& one : cases) {
        const Converted written = convert(windows1251, &ByteTable::fromUtf8, one.utf8, 16);
        EXPECT_FALSE(written.whole) << one.utf8;
        EXPECT_EQ(written.out, one.before) << one.utf8;
    }
}

TEST(ByteTable, IsNotMadeForAnEncodingOfLongerCharactersOrOneIconvLacks) {
    EXPECT_FALSE(ByteTable("UTF-16LE").valid());
    EXPECT_FALSE(ByteTable("SHIFT_JIS").valid());
    EXPECT_FALSE(ByteTable("no-such-encoding").valid());
    EXPECT_TRUE(ByteTable("KOI8-R").valid());
}

} // namespace
} // namespace kivo::test
