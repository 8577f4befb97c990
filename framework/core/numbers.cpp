#include "framework/core/numbers.h"

#include "framework/core/errors.h"
#include "framework/core/text.h"

#include <QRegularExpression>

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <limits>
#include <span>
#include <string_view>
#include <vector>

namespace kivo {
namespace {

constexpr int significantDigits = 15;

/// A finite number as sign, significant digits and the power of ten of the first digit.
struct Decimal {
    bool negative = false;
    char digits[significantDigits];
    int count = 0; ///< of the digits, without the trailing zeros but for one
    int exponent = 0;
};

Decimal toDecimal(double value) {
    char text[32];
    const char* end =
        std::to_chars(text, std::end(text), std::abs(value), std::chars_format::scientific, significantDigits - 1).ptr;
    Decimal decimal{.negative = value < 0};
    decimal.digits[0] = text[0];
    std::copy_n(text + 2, significantDigits - 1, decimal.digits + 1);
    decimal.count = significantDigits;
    while (decimal.count > 1 && decimal.digits[decimal.count - 1] == '0')
        --decimal.count;
    const char* exponent = text + significantDigits + 2;
    std::from_chars(exponent + (*exponent == '+'), end, decimal.exponent);
    return decimal;
}

/// The digits with a point where it belongs, and the zeros that the exponent asks for.
std::string_view plainText(const Decimal& decimal, std::span<char, plainDecimalRoom> room) {
    char* out = room.data();
    if (decimal.negative)
        *out++ = '-';
    const int whole = decimal.exponent + 1;
    if (whole <= 0) {
        out = std::fill_n(std::copy_n("0.", 2, out), -whole, '0');
        out = std::copy_n(decimal.digits, decimal.count, out);
    } else if (whole < decimal.count) {
        out = std::copy_n(decimal.digits, whole, out);
        *out++ = '.';
        out = std::copy_n(decimal.digits + whole, decimal.count - whole, out);
    } else {
        out = std::fill_n(std::copy_n(decimal.digits, decimal.count, out), whole - decimal.count, '0');
    }
    return {room.data(), out};
}

QString latin(std::string_view text) {
    return QString::fromLatin1(text.data(), static_cast<int>(text.size()));
}

QString nonFiniteText(double value) {
    return std::isnan(value) ? "NAN" : value < 0 ? "-INF" : "INF";
}

template <typename Number>
std::optional<Number> parse(const QString& text) {
    // Trimmed as Trim() trims, by a view: the text is read where it lies.
    const auto blank = [](QChar c) { return c.unicode() <= u' '; };
    const auto first = std::find_if_not(text.begin(), text.end(), blank);
    const auto last = std::find_if_not(text.rbegin(), std::make_reverse_iterator(first), blank).base();
    const QStringView trimmed(first, last);
    std::array<char, 400> latin;
    if (trimmed.isEmpty() || trimmed.size() > std::ssize(latin))
        return std::nullopt;
    const char* end =
        std::transform(trimmed.begin(), trimmed.end(), latin.data(), [](QChar c) { return c.toLatin1(); });
    const char* begin = latin.data() + (trimmed.size() > 1 && latin[0] == '+' && latin[1] != '-');
    Number value{};
    const auto [stop, error] = std::from_chars(begin, end, value);
    if (error != std::errc() || stop != end || !std::isfinite(static_cast<double>(value)))
        return std::nullopt;
    return value;
}

/// A number with at most six decimals and fewer than 16 digits before them, as most typed and summed figures are:
/// its digits are those of the whole number of its smallest unit, and so those of its rounding to 15 digits, which
/// lies nearer to it than half a step of the fifteenth digit. Nothing for another number.
std::optional<std::string_view> shortDecimal(double value, std::span<char, plainDecimalRoom> room) {
    const double magnitude = std::abs(value);
    if (magnitude != 0 && !(magnitude >= 1e-4 && magnitude < 1e15))
        return std::nullopt;
    double scale = 1;
    for (int decimals = 0; decimals <= 6; ++decimals, scale *= 10) {
        const double scaled = magnitude * scale;
        if (scaled >= 1e15)
            return std::nullopt;
        if (scaled != std::floor(scaled))
            continue;
        char digits[24];
        const int count =
            static_cast<int>(std::to_chars(digits, std::end(digits), static_cast<std::uint64_t>(scaled)).ptr - digits);
        char* out = room.data();
        if (value < 0)
            *out++ = '-';
        if (count <= decimals)
            out = std::copy_n(digits, count, std::fill_n(std::copy_n("0.", 2, out), decimals - count, '0'));
        else
            out = std::copy_n(digits + count - decimals, decimals,
                              decimals > 0 ? std::copy_n(".", 1, std::copy_n(digits, count - decimals, out))
                                           : std::copy_n(digits, count, out));
        while (decimals > 0 && out[-1] == '0')
            --out;
        if (out[-1] == '.')
            --out;
        return std::string_view(room.data(), static_cast<std::size_t>(out - room.data()));
    }
    return std::nullopt;
}

} // namespace

QString FloatToStr(double value) {
    char room[plainDecimalRoom];
    return latin(FloatToStr(value, room));
}

std::string_view FloatToStr(double value, std::span<char, plainDecimalRoom> room) {
    if (!std::isfinite(value))
        return plainDecimal(value, room);
    if (const std::optional<std::string_view> text = shortDecimal(value, room))
        return *text;
    Decimal decimal = toDecimal(value);
    if (decimal.exponent >= -4 && decimal.exponent < significantDigits)
        return plainText(decimal, room);
    const int exponent = std::exchange(decimal.exponent, 0);
    char* end = room.data() + plainText(decimal, room).size();
    *end++ = 'E';
    end = std::to_chars(end, room.data() + room.size(), exponent).ptr;
    return {room.data(), static_cast<std::size_t>(end - room.data())};
}

QString plainDecimal(double value) {
    char room[plainDecimalRoom];
    return latin(plainDecimal(value, room));
}

std::string_view plainDecimal(double value, std::span<char, plainDecimalRoom> room) {
    if (std::isfinite(value))
        return plainText(toDecimal(value), room);
    const std::string_view text = std::isnan(value) ? "NAN" : value < 0 ? "-INF" : "INF";
    return {room.data(), std::copy(text.begin(), text.end(), room.data())};
}

QString FormatFloat2(double value) {
    return fixedDecimal(value, 2);
}

QString fixedDecimal(double value, int decimals) {
    if (!std::isfinite(value))
        return nonFiniteText(value);
    char text[400];
    const char* end =
        std::to_chars(text, std::end(text), value, std::chars_format::fixed, std::clamp(decimals, 0, 60)).ptr;
    std::string_view digits(text, end);
    if (digits.starts_with('-') && digits.find_first_of("123456789") == digits.npos)
        digits.remove_prefix(1);
    return QString::fromLatin1(digits.data(), static_cast<int>(digits.size()));
}

QString cutDecimals(const QString& number, int decimals) {
    QString text = number;
    if (text.contains('E', Qt::CaseInsensitive)) {
        if (const auto value = TryStrToFloat(text))
            text = plainDecimal(*value);
    }
    int point = text.indexOf('.');
    if (decimals <= 0)
        return text.left(point);
    if (point < 0) {
        point = text.size();
        text += '.';
    }
    return text.leftJustified(point + 1 + decimals, '0', true);
}

std::optional<double> TryStrToFloat(const QString& text) {
    return parse<double>(text);
}

namespace {

/// A number's sign, whole digits and decimals, each without the zeros that say nothing.
struct DecimalText {
    bool negative = false;
    QString whole;    ///< without leading zeros; empty for zero
    QString decimals; ///< without trailing zeros
};

std::optional<DecimalText> decimalParts(const QString& text) {
    static const QRegularExpression plain(R"(^\s*([+-]?)(\d*)(?:[.,](\d*))?\s*$)");
    const QRegularExpressionMatch match = plain.match(text);
    if (!match.hasMatch() || match.captured(2).size() + match.captured(3).size() == 0) {
        const std::optional<double> value = parseTypedNumber(text.trimmed());
        if (!value || !std::isfinite(*value))
            return std::nullopt;
        return decimalParts(plainDecimal(*value));
    }
    DecimalText parts{match.captured(1) == "-", match.captured(2), match.captured(3)};
    while (parts.whole.startsWith('0'))
        parts.whole.remove(0, 1);
    while (parts.decimals.endsWith('0'))
        parts.decimals.chop(1);
    parts.negative = parts.negative && !(parts.whole.isEmpty() && parts.decimals.isEmpty());
    return parts;
}

QString decimalText(const DecimalText& parts) {
    const QString whole = parts.whole.isEmpty() ? QString("0") : parts.whole;
    return (parts.negative ? "-" : "") + whole + (parts.decimals.isEmpty() ? QString() : '.' + parts.decimals);
}

} // namespace

std::optional<QString> typedDecimal(const QString& text) {
    const std::optional<DecimalText> parts = decimalParts(text);
    return parts ? std::optional(decimalText(*parts)) : std::nullopt;
}

std::optional<QString> sumDecimals(const QStringList& numbers) {
    constexpr int mostDigits = 36; // well within the 38 of a 128-bit integer
    std::vector<DecimalText> terms;
    int scale = 0;
    for (const QString& number : numbers) {
        const std::optional<DecimalText> parts = decimalParts(number);
        if (!parts)
            return std::nullopt;
        terms.push_back(*parts);
        scale = std::max(scale, int(parts->decimals.size()));
    }
    __int128 sum = 0;
    __int128 limit = 1;
    for (int digit = 0; digit < mostDigits; ++digit)
        limit *= 10;
    for (const DecimalText& term : terms) {
        const QString digits = term.whole + term.decimals.leftJustified(scale, '0');
        if (digits.size() > mostDigits)
            return std::nullopt;
        __int128 value = 0;
        for (const QChar digit : digits)
            value = value * 10 + (digit.unicode() - '0');
        sum += term.negative ? -value : value;
        if (sum >= limit || sum <= -limit)
            return std::nullopt;
    }
    DecimalText total{sum < 0, {}, {}};
    QString digits;
    for (__int128 rest = sum < 0 ? -sum : sum; rest > 0; rest /= 10)
        digits.prepend(QChar('0' + int(rest % 10)));
    digits = digits.rightJustified(scale + 1, '0');
    total.whole = digits.left(digits.size() - scale);
    total.decimals = digits.right(scale);
    return typedDecimal(decimalText(total));
}

std::optional<QString> roundedDecimal(const QString& text, int decimals) {
    std::optional<DecimalText> parts = decimalParts(text);
    if (!parts)
        return std::nullopt;
    decimals = std::max(decimals, 0);
    if (parts->decimals.size() <= decimals)
        return decimalText(*parts);
    QString kept = parts->whole + parts->decimals.left(decimals);
    const QStringView dropped = QStringView(parts->decimals).mid(decimals);
    // The dropped digits end in no zero, so a "5" alone is the half, which goes to the even neighbour.
    const bool half = dropped == u"5";
    const bool odd = !kept.isEmpty() && (kept.back().unicode() - '0') % 2 == 1;
    const bool up = dropped.front() > u'5' || (dropped.front() == u'5' && !half) || (half && odd);
    if (up) {
        int digit = int(kept.size()) - 1;
        for (; digit >= 0 && kept[digit] == u'9'; --digit)
            kept[digit] = u'0';
        if (digit < 0)
            kept.prepend(u'1');
        else
            kept[digit] = QChar(kept[digit].unicode() + 1);
    }
    const int whole = int(kept.size()) - decimals;
    DecimalText rounded{parts->negative, kept.left(whole), kept.mid(whole)};
    return typedDecimal(decimalText(rounded));
}

double StrToFloat(const QString& text) {
    if (const auto value = TryStrToFloat(text))
        return *value;
    throw EConvertError(Format("Значение \"%s\" не является числом.", text));
}

double StrToFloatDef(const QString& text, double fallback) {
    return TryStrToFloat(text).value_or(fallback);
}

std::optional<qint64> TryStrToInt64(const QString& text) {
    return parse<qint64>(text);
}

std::optional<int> TryStrToInt(const QString& text) {
    return parse<int>(text);
}

int StrToInt(const QString& text) {
    if (const auto value = TryStrToInt(text))
        return *value;
    throw EConvertError(Format("Значение \"%s\" не является целым числом.", text));
}

int StrToIntDef(const QString& text, int fallback) {
    return TryStrToInt(text).value_or(fallback);
}

std::optional<double> parseTypedNumber(const QString& text) {
    return TryStrToFloat(QString(text).replace(',', '.'));
}

qint64 Round(double value) {
    if (!(std::abs(value) < 9.2e18))
        throw EConvertError(Format("Число %s слишком велико.", value));
    return static_cast<qint64>(std::nearbyint(value));
}

double roundDecimals(double value, int decimals) {
    const double scale = std::pow(10.0, decimals);
    return std::nearbyint(value * scale) / scale + 0.0; // adding zero turns -0 into 0
}

QString StrZero(qint64 value, int width) {
    const QString text = QString::number(value);
    return value < 0 ? '-' + text.mid(1).rightJustified(width, '0') : text.rightJustified(width, '0');
}

QString FormatBytes(qint64 size) {
    constexpr qint64 kilo = 1024;
    if (size < kilo)
        return Format("%d Б", size);
    if (size < kilo * kilo)
        return Format("%d КБ", size / kilo);
    const double megabytes = static_cast<double>(size) / (kilo * kilo);
    return megabytes < kilo ? Format("%.1f МБ", megabytes) : Format("%.1f GБ", megabytes / kilo);
}

QString FormatTickCount(qint64 milliseconds, bool withMilliseconds) {
    constexpr std::pair<qint64, const char*> units[] = {
        {86'400'000, "%d д "}, {3'600'000, "%d ч "}, {60'000, "%d мин "}, {1000, "%d сек "}, {1, "%d мс "}};
    QString text;
    for (const auto& [length, format] : units) {
        if (milliseconds >= length && (length > 1 || withMilliseconds))
            text += Format(format, milliseconds / length);
        milliseconds %= length;
    }
    return Trim(text);
}

} // namespace kivo
