#pragma once

#include <QStringList>

#include <concepts>
#include <initializer_list>
#include <variant>

/// Text rules of the whole product. None of them depends on the locale.
namespace kivo {

// Trimming removes every character up to U+0020, and nothing else.
QString Trim(const QString& text);
QString TrimLeft(const QString& text);
QString TrimRight(const QString& text);
bool isBlank(const QString& text);

// Case rule "Latin only".
bool EqualText(const QString& a, const QString& b);
bool EqualText(const QString& a, const char* b);
QString UpperCase(const QString& text);
QString LowerCase(const QString& text);

// Case rule "all letters".
bool CText(const QString& a, const QString& b);
bool CText(const QString& a, std::initializer_list<QString> anyOf);
QString UCase(const QString& text);
QString LCase(const QString& text);
QString UCaseFirst(const QString& text);
/// Whether `needle` occurs in `text` in any letter case.
bool FText(const QString& needle, const QString& text);

// Searching, exact case. An empty needle is never found.
bool containsText(const QString& text, const QString& needle);
/// The position from 0, or -1.
int findText(const QString& text, const QString& needle, int from = 0);
/// The text before the first `delimiter`; the whole text when there is none.
QString textBefore(const QString& text, const QString& delimiter);
/// The text after the first `delimiter`; empty when there is none.
QString textAfter(const QString& text, const QString& delimiter);

/// The pieces of the trimmed text. A trailing delimiter gives no piece after it, a blank text no piece at all.
/// With `respectQuotes` a delimiter inside double quotes does not split.
QStringList StrToList(const QString& text, const QString& delimiter, bool trimPieces = false,
                      bool respectQuotes = false);
/// Lines ended by CR LF, LF or CR; a final line end gives no empty line.
QStringList splitLines(const QString& text);
/// The text with each line break (CR LF, LF or CR) replaced.
QString oneLine(const QString& text, const QString& lineBreak = " ");
/// Both texts with the delimiter between them, or the one that is not empty.
QString CombineStr(const QString& first, const QString& delimiter, const QString& second);
/// The trimmed text, ending with `slash` unless it is empty.
QString AddSlash(const QString& text, QChar slash = '/');
/// The text in upper case, with blanks and punctuation replaced by `filler`.
QString StrgPrep(const QString& text, QChar filler);
QString TranslitRus2Lat(const QString& text);

/// "ANSI" text is CP1251; a character it lacks becomes "?".
QByteArray toAnsi(const QString& text);
QString fromAnsi(const QByteArray& bytes);
/// Text of unknown origin: by its byte-order mark, else UTF-8 when it is valid as such, else CP1251.
QString decodeText(const QByteArray& bytes);
/// The offset of the first byte that breaks UTF-8 (also an overlong form, a surrogate or a sequence cut at the end),
/// or -1 when all of it is valid.
qsizetype invalidUtf8At(const char* bytes, qsizetype size);
inline qsizetype invalidUtf8At(const QByteArray& bytes) {
    return invalidUtf8At(bytes.constData(), bytes.size());
}

/// A new GUID in upper case and braces.
QString GetNewGUID();

/// One argument of Format.
struct FormatArgument {
    FormatArgument(const QString& text) : value(text) {}
    FormatArgument(const char* text) : value(QString(text)) {}
    FormatArgument(std::integral auto number) : value(static_cast<qint64>(number)) {}
    FormatArgument(double number) : value(number) {}
    std::variant<QString, qint64, double> value;
};
QString formatList(const QString& format, std::initializer_list<FormatArgument> arguments);

/// Fills "%[index:][-][width][.precision]" + s, d, x, f or g, and "%%". A bare "%f" has two decimals and "%.3d" pads
/// with zeros. Unlike chained QString::arg, it never looks into the inserted values.
template <typename... Arguments>
QString Format(const QString& format, const Arguments&... arguments) {
    return formatList(format, {FormatArgument(arguments)...});
}

} // namespace kivo
