#include "framework/core/code_name.h"
#include "framework/core/dates.h"
#include "framework/core/numbers.h"
#include "framework/core/parameters.h"
#include "framework/core/quoting.h"
#include "framework/core/text.h"
#include "framework/core/variant.h"
#include "tests/support/test.h"

#include <QLocale>

#include <clocale>
#include <limits>

namespace kivo::test {
namespace {

/// Runs a test under a host's locale. The Russian one is compiled on the spot, so the machine need not have it.
class AnyLocale : public testing::TestWithParam<const char*> {
    void SetUp() override {
        if (GetParam() != QString("C")) {
            runTool("localedef", {"-i", "ru_RU", "-f", "UTF-8", locales_.path(GetParam())});
            qputenv("LOCPATH", locales_.path().toUtf8());
        }
        ASSERT_TRUE(std::setlocale(LC_ALL, GetParam()));
        ASSERT_STREQ(std::localeconv()->decimal_point, GetParam() == QString("C") ? "." : ",");
        QLocale::setDefault(QLocale(GetParam()));
    }
    void TearDown() override {
        qunsetenv("LOCPATH");
        std::setlocale(LC_ALL, "C.UTF-8");
        QLocale::setDefault(QLocale::c());
    }

    TempFolder locales_;
};
INSTANTIATE_TEST_SUITE_P(Core, AnyLocale, testing::Values("C", "ru_RU.UTF-8"));

TEST_P(AnyLocale, NumbersDatesAndLetterCase) {
    const std::pair<QString, const char*> texts[] = {
        {FloatToStr(0.1 + 0.2), "0.3"},
        {FloatToStr(-1234567.891), "-1234567.891"},
        {FloatToStr(-0.0), "0"},
        {FloatToStr(1e14), "100000000000000"},
        {FloatToStr(1.5e15), "1.5E15"},
        {FloatToStr(0.0001), "0.0001"},
        {FloatToStr(0.00001), "1E-5"},
        {cutDecimals(FloatToStr(4.35), 2), "4.35"}, // floor(4.35 * 100) is 434
        {cutDecimals("512.678", 2), "512.67"},
        {cutDecimals("7", 2), "7.00"},
        {cutDecimals("1E-5", 6), "0.000010"},
        {fixedDecimal(-0.001, 2), "0.00"},
        {Format("%f|%.1f|%5s|%-3d|%.3d|%%|%0:g", 1.5, 0.25, "%s", 7, 4), "1.50|0.2|   %s|7  |004|%|1.5"},
        {Format("100% и %s"), "100% и %s"},
        {FormatBytes(3LL << 29), "1.5 GБ"},
        {FormatTickCount(3'605'020, false), "1 ч 5 сек"},
        {DateToStr(parseDate("2024-02-29+03:00")), "29.02.2024"},
        {DateTimeToStr(parseDateTime("1.3.2024 7:05")), "01.03.2024 07:05:00"},
        {DateToStr(parseDate("29.02.2023")), ""},
        {DateToStr(parseDate("01.02.20245")), ""},
        {DateToStr(readYearFirstDate("20240229")), "29.02.2024"},
        {DateToStr(readYearFirstDate("2024/02/29")), "29.02.2024"},
        {DateToStr(readYearFirstDate("2024-02-29T10:00")), ""},
        {DateToStr(readYearFirstDate("29.02.2024")), ""},
        {DateToStr(readYearFirstDate("20230229")), ""},
        {DateToXSD("01.02.2024"), "2024-02-01"},
        {DateToXSD(""), ""},
        {DateToXSD(" 31.02.2024 "), "31.02.2024"},
        {DateTimeToStr(fromDayNumber(0.5)), "30.12.1899 12:00:00"},
        {DateTimeToStr(FileTimeToDateTime({})), ""},
        {UpperCase("aя"), "Aя"},
        {UCase("aёя"), "AЁЯ"},
        {StrgPrep("уч. №1", '_'), "УЧ___1"},
        {TranslitRus2Lat("Щука ЖКХ-1"), "Shchuka ZHKKH-1"},
    };
    for (const auto& [actual, expected] : texts)
        EXPECT_EQ(actual, expected);

    EXPECT_EQ(TryStrToFloat(" +1.5e2 "), 150);
    for (const char* junk : {"", "1,5", "1 000", "nan", "inf", "1e999", "+-1", "１"})
        EXPECT_FALSE(TryStrToFloat(junk)) << junk;
    EXPECT_FALSE(TryStrToInt("3000000000"));
    EXPECT_THAT((std::vector{Round(0.5), Round(1.5), Round(-2.5)}), testing::ElementsAre(0, 2, -2));
    EXPECT_TRUE(EqualText("ctMemo Я", "CTMEMO Я"));
    EXPECT_FALSE(EqualText("я", "Я"));
    EXPECT_FALSE(EqualText("ct", "ctMemo"));
    EXPECT_TRUE(CText("ёлка", "ЁЛКА"));
}

// Writers of large plans take the text of a number in a buffer of their own: it must be the same text, to the last
// digit of the smallest and the largest double.
TEST(Numbers, APlainDecimalInABufferIsThePlainDecimal) {
    const std::pair<double, QString> numbers[] = {
        {0, "0"},
        {-0.0, "0"},
        {0.1 + 0.2, "0.3"},
        {-1234567.891, "-1234567.891"},
        {1e-7, "0.0000001"},
        {1.5e20, "150000000000000000000"},
        {1330400.129999, "1330400.129999"},
        {std::numeric_limits<double>::quiet_NaN(), "NAN"},
        {-std::numeric_limits<double>::infinity(), "-INF"},
        {-std::numeric_limits<double>::denorm_min(), "-0." + QString(323, '0') + "494065645841247"},
        {std::numeric_limits<double>::lowest(), "-179769313486232" + QString(294, '0')},
    };
    for (const auto& [number, expected] : numbers) {
        char room[plainDecimalRoom];
        const std::string_view text = plainDecimal(number, room);
        EXPECT_EQ(QString::fromLatin1(text.data(), qsizetype(text.size())), expected) << number;
        EXPECT_EQ(plainDecimal(number), expected);
    }
}

// A typed number goes into the file digit for digit, however many digits it has; a sum of them is exact.
TEST(Numbers, TypedDecimalsKeepEveryDigit) {
    const std::pair<QString, std::optional<QString>> typed[] = {
        {" 123456789012345678,77 ", "123456789012345678.77"},
        {"+007.50", "7.5"},
        {"-0,000", "0"},
        {".5", "0.5"},
        {"12.", "12"},
        {"1.5E3", "1500"},
        {"12.3.4", std::nullopt},
        {"", std::nullopt},
        {"да", std::nullopt},
    };
    for (const auto& [text, expected] : typed)
        EXPECT_EQ(typedDecimal(text), expected) << text.toStdString();
    const std::pair<QStringList, std::optional<QString>> sums[] = {
        {{"777777777777777776", "1"}, "777777777777777777"},
        {{"0.1", "0.2"}, "0.3"},
        {{"1234567890123456.77", "-0.77", "0,005"}, "1234567890123456.005"},
        {{"9" + QString(35, '9'), "1"}, std::nullopt},
        {{"1", "x"}, std::nullopt},
        {{}, "0"},
    };
    for (const auto& [numbers, expected] : sums)
        EXPECT_EQ(sumDecimals(numbers), expected) << numbers.join(' ').toStdString();
    // Rounded on the digits, halves to even, where a double would have lost the last of them.
    const std::tuple<QString, int, std::optional<QString>> rounded[] = {
        {"98765432198765432198.5", 0, "98765432198765432198"},
        {"98765432198765432197.5", 0, "98765432198765432198"},
        {"98765432198765432197.50001", 0, "98765432198765432198"},
        {"1202.4", 0, "1202"},
        {"99999999999999999999.9", 0, "100000000000000000000"},
        {"-2.5", 0, "-2"},
        {"-0.4", 0, "0"},
        {"0.5", 0, "0"},
        {"0,7", 0, "1"},
        {"0.125", 2, "0.12"},
        {"0.135", 2, "0.14"},
        {"1.2", 2, "1.2"},
        {"7", -1, "7"},
        {"x", 0, std::nullopt},
    };
    for (const auto& [number, decimals, expected] : rounded)
        EXPECT_EQ(roundedDecimal(number, decimals), expected) << number.toStdString() << " " << decimals;
}

TEST(Text, SplittingAndSearching) {
    EXPECT_EQ(StrToList(" ;a;; b ; ", ";").join('|'), "|a|| b ");
    EXPECT_EQ(StrToList("a$$$b", "$$").join('|'), "a|$b");
    EXPECT_EQ(StrToList("a, \"b,c\" ,d", ",", true, true).join('|'), "a|\"b,c\"|d");
    EXPECT_EQ(Trim("\t\1a\u00A0 \n"), "a\u00A0");
    EXPECT_FALSE(containsText("abc", ""));
    EXPECT_EQ(ExtractParam("A=1; path = \"x;y=z\" ;b=2", "PATH"), "\"x;y=z\"");
    EXPECT_EQ(SetParamValue("a=1;b=2;", "A", "3"), "A=3;b=2");
    EXPECT_EQ(SetParamValue("a=1;b=2", "a", {}, ParamChange::Delete), "b=2");
    for (const QByteArray& bytes : {QByteArray("Да"), QByteArray("\xEF\xBB\xBFДа"), QByteArray("\xC4\xE0")})
        EXPECT_EQ(decodeText(bytes), "Да");
    // Bytes are UTF-8 only when all of them are: a surrogate, an overlong form or a cut sequence makes them CP1251,
    // while a noncharacter and a zero byte are UTF-8 still.
    const std::pair<QByteArray, QString> borders[] = {
        {QByteArray("\xED\xA0\x80"), "н\u00A0Ђ"},
        {QByteArray("\xC0\x80"), "АЂ"},
        {QByteArray("\xD0\x94\xD0"), "Р”Р"},
        {QByteArray("\xEF\xBF\xBE"), QString(QChar(0xFFFE))},
        {QByteArray("a\0\xD0\x94", 4), QString("a") + QChar(0) + "Д"},
    };
    for (const auto& [bytes, expected] : borders)
        EXPECT_EQ(decodeText(bytes), expected) << bytes.toHex().toStdString();
    // UTF-16 whose halves of a pair stand alone reads as text that a file written again keeps.
    const QString lone = decodeText(QByteArray("\xFF\xFE\x14\x04\x00\xDC\x30\x04\x00\xD8", 10));
    EXPECT_EQ(lone, QString("Д\uFFFDа\uFFFD"));
    EXPECT_EQ(QString::fromUtf8(lone.toUtf8()), lone);
    EXPECT_EQ(decodeText(QByteArray("\xFF\xFE\x3D\xD8\x32\xDE", 6)), QString::fromUtf8("\xF0\x9F\x98\xB2"));
}

TEST(Quoting, PythonReadsBackExactlyTheText) {
    const QString text = "C:\\new'\"\n\r\x01 + __import__('os') # ё\\";
    const QString script = "import sys; sys.stdout.buffer.write(" + pythonString(text) + ".encode())";
    EXPECT_EQ(runTool("/usr/bin/python3", {"-c", script}).output, text.toUtf8());
    EXPECT_EQ(mapBasicString("a\"\nb"), R"("a""" + Chr$(10) + "b")");
}

TEST(Variant, Conversions) {
    EXPECT_EQ(V2I(2.5), 2);
    EXPECT_EQ(V2I(" "), 0);
    EXPECT_THROW(V2I("1.5"), EConvertError);
    EXPECT_THROW(V2I(qint64(1) << 31), EConvertError);
    EXPECT_THROW(V2D("x"), EConvertError);
    EXPECT_TRUE(V2B(" TRUE") && V2B("-1") && V2B(0.5));
    EXPECT_FALSE(V2B("junk") || V2B(Variant::null()) || V2B("0"));
    EXPECT_FALSE(ValuesEqual("1", 1) || ValuesEqual({}, Variant::null()));
    EXPECT_TRUE(ValuesEqual(1, 1.0));
    EXPECT_EQ(Str(Variant(Variant::Array{{}, Variant::null(), true, Currency{12500}})),
              "[0.Empty,1.Null,2.True,3.1.25]");
    EXPECT_EQ(TryVarAsType("x", VarType::Double), Variant("x"));
    EXPECT_EQ(VariantToGUIDStr(Variant(QByteArray::fromHex("33221100554477668899AABBCCDDEEFF"))),
              "{00112233-4455-6677-8899-AABBCCDDEEFF}");
}

TEST(CodeName, TheFirstEqualsSignPartsTheTwoAndATextWithoutOneIsNeither) {
    struct Case {
        QString text, code, name, codeOrText, nameOrText;
    };
    const Case cases[] = {{"7=Сосна", "7", "Сосна", "7", "Сосна"},
                          {"7=a=b", "7", "a=b", "7", "a=b"},
                          {"=Сосна", "", "Сосна", "", "Сосна"},
                          {"7=", "7", "", "7", ""},
                          {"=", "", "", "", ""},
                          {"Сосна", "", "", "Сосна", "Сосна"},
                          {"", "", "", "", ""}};
    for (const Case& c : cases) {
        const CodeName value(c.text);
        EXPECT_EQ(value.paired(), c.text.contains('=')) << c.text;
        EXPECT_EQ(value.code(), c.code) << c.text;
        EXPECT_EQ(value.name(), c.name) << c.text;
        EXPECT_EQ(value.codeOrText(), c.codeOrText) << c.text;
        EXPECT_EQ(value.nameOrText(), c.nameOrText) << c.text;
        // The quick questions of readers that do not take a value apart agree with the parts.
        EXPECT_EQ(CodeName::hasName(c.text), value.paired() && !value.name().isEmpty()) << c.text;
        EXPECT_EQ(CodeName::lacksName(c.text), value.paired() && value.name().isEmpty()) << c.text;
    }
    EXPECT_EQ(CodeName::join("7", "Сосна"), "7=Сосна");
}

} // namespace
} // namespace kivo::test
