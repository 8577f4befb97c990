#pragma once

#include <QString>
#include <QStringList>

#include <optional>
#include <span>
#include <string_view>

/// Numbers as text, always with "." and whatever the locale.
namespace kivo {

/// Up to 15 significant digits; the form "1E-5", "1.5E20" below 0.0001 and from 1E15.
QString FloatToStr(double value);
/// Up to 15 significant digits, never with an exponent.
QString plainDecimal(double value);
/// Room for any text of plainDecimal: a sign, "0.", 323 zeros and 15 digits, or 309 digits.
constexpr std::size_t plainDecimalRoom = 344;
/// The same text in `room`, for writers of many numbers.
std::string_view plainDecimal(double value, std::span<char, plainDecimalRoom> room);
/// The text of FloatToStr in `room`, for the same writers.
std::string_view FloatToStr(double value, std::span<char, plainDecimalRoom> room);
/// Rounded to exactly `decimals` decimals; never "-0.00".
QString fixedDecimal(double value, int decimals);
/// With two decimals, as coordinates and lengths in metres are reported.
QString FormatFloat2(double value);
/// A number's text cut (not rounded) or padded with zeros to `decimals` decimals; an exponent is expanded first.
QString cutDecimals(const QString& number, int decimals);

// Blanks around the number are allowed. The forms without Try or Def raise EConvertError.
std::optional<double> TryStrToFloat(const QString& text);
double StrToFloat(const QString& text);
double StrToFloatDef(const QString& text, double fallback);
std::optional<qint64> TryStrToInt64(const QString& text);
std::optional<int> TryStrToInt(const QString& text);
int StrToInt(const QString& text);
int StrToIntDef(const QString& text, int fallback);
/// As TryStrToFloat, but a decimal comma is accepted too: for what a person typed.
std::optional<double> parseTypedNumber(const QString& text);

/// A typed number as the text of a decimal, digit for digit and never through a double: blanks trimmed, a decimal
/// comma as a point, without "+", leading zeros, trailing decimal zeros or "-" before zero, as plainDecimal writes it.
/// A number with an exponent goes through plainDecimal. Nullopt when the text is no number.
std::optional<QString> typedDecimal(const QString& text);
/// The exact sum of typed numbers, in the form of typedDecimal; nullopt when one is no number or the sum needs more
/// than 36 digits.
std::optional<QString> sumDecimals(const QStringList& numbers);
/// A typed number rounded to `decimals` decimals, halves to even, on its digits and however many it has, in the form
/// of typedDecimal. Nullopt when the text is no number.
std::optional<QString> roundedDecimal(const QString& text, int decimals);

/// Half to even; raises EConvertError beyond 64 bits.
qint64 Round(double value);
/// Half to even at `decimals` decimals.
double roundDecimals(double value, int decimals);

/// The number padded on the left with zeros.
QString StrZero(qint64 value, int width);
QString FormatBytes(qint64 size);
/// A duration such as "2 мин 5 сек".
QString FormatTickCount(qint64 milliseconds, bool withMilliseconds);

} // namespace kivo
