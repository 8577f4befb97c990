#include "plan/document/check/pattern_words.h"

#include "framework/core/text.h"

#include <QRegularExpression>
#include <QStringList>

namespace kivo {
namespace {

/// "^-?\d{1,10}(\.\d{1,6})?$" and its kin: the sign, the digits before the point and after it.
QString numberInWords(const QString& pattern) {
    static const QRegularExpression number(R"(^\^(-\?)?\\d(?:\{1,(\d+)\}|\+)(?:\(\\\.\\d(\{1,(\d+)\}|\+|)\)\?)?\$$)");
    const QRegularExpressionMatch match = number.match(pattern);
    if (!match.hasMatch())
        return {};
    const bool whole = match.capturedStart(3) < 0;
    QString words = whole ? "Должно быть целое число" : "Должно быть число";
    if (match.capturedLength(1) == 0)
        words += " не меньше нуля";
    QStringList limits;
    if (match.capturedLength(2) > 0)
        limits << Format("до %s цифр в целой части", match.captured(2));
    if (match.capturedLength(4) > 0)
        limits << Format("до %s после точки", match.captured(4));
    else if (!whole && match.captured(3).isEmpty())
        limits << "одна цифра после точки";
    return words + (limits.isEmpty() ? QString() : ", " + limits.join(" и ")) + '.';
}

/// "^[1-9]\d{0,9}$": a whole number above zero of so many digits at most.
QString countInWords(const QString& pattern) {
    static const QRegularExpression count(R"(^\^\[1-9\]\\d\{0,(\d+)\}\$$)");
    const QRegularExpressionMatch match = count.match(pattern);
    if (!match.hasMatch())
        return {};
    return Format("Должно быть целое число больше нуля, до %d цифр.", match.captured(1).toInt() + 1);
}

/// "^(?=(?:\.?\d){1,20}$)\d+(?:\.\d{1,2})?$": a number of so many digits in all, so many of them after the point.
QString digitsInAllInWords(const QString& pattern) {
    static const QRegularExpression number(
        R"(^\^(-\?)?\(\?=\(\?:\\\.\?\\d\)\{1,(\d+)\}\$\)\\d\+\(\?:\\\.\\d\{1,(\d+)\}\)\?\$$)");
    const QRegularExpressionMatch match = number.match(pattern);
    if (!match.hasMatch())
        return {};
    return Format("Должно быть число%s, до %s цифр, из них до %s после точки.",
                  match.capturedLength(1) == 0 ? QString(" не меньше нуля") : QString(), match.captured(2),
                  match.captured(3));
}

QString digitsInWords(const QString& pattern) {
    static const QRegularExpression digits(R"(^\^\\d\{(\d+)(?:,(\d+))?\}\$$)");
    const QRegularExpressionMatch match = digits.match(pattern);
    if (!match.hasMatch())
        return {};
    if (match.capturedLength(2) == 0)
        return Format("Нужны только цифры, и их должно быть %s.", match.captured(1));
    return Format("Нужны только цифры, от %s до %s.", match.captured(1), match.captured(2));
}

QString filesInWords(const QString& pattern) {
    static const QRegularExpression files(R"(^\(\?i\)\\\.\(?([a-z|]+)\)?\$$)");
    const QRegularExpressionMatch match = files.match(pattern);
    if (!match.hasMatch())
        return {};
    QStringList extensions = match.captured(1).split('|');
    for (QString& extension : extensions)
        extension.prepend('.');
    const QString last = extensions.takeLast();
    return "Нужен файл " + (extensions.isEmpty() ? last : extensions.join(", ") + " или " + last) + '.';
}

} // namespace

QString patternInWords(const QString& pattern) {
    static const struct {
        const char* pattern;
        const char* words;
    } known[] = {
        {R"(^[1-9]\d*$)", "Должно быть целое число больше нуля."},
        {R"(^\d{2}:\d{2}:\d{6,7}:\d+$)", "Должен быть кадастровый номер вида 69:40:0100001:15."},
        {R"(^\d{2}:\d{2}:\d{6,7}$)", "Должен быть номер кадастрового квартала вида 69:40:0100001."},
        {R"(^[а-яА-ЯёЁ0-9-][а-яА-ЯёЁ\s',.-]*$)",
         "Допустимы русские буквы, пробелы и знаки ' , . -; цифра или дефис - только в начале."},
        {R"(^[0-9a-zA-Z_.-]{2,50}@[0-9a-zA-Z_./-]{2,50}\.[a-zA-Z]{2,5}$)",
         "Должен быть адрес электронной почты вида name@example.ru."},
        {R"(^1:\d+$)", "Должен быть масштаб вида 1:500."},
    };
    for (const auto& each : known)
        if (pattern == QString::fromUtf8(each.pattern))
            return QString::fromUtf8(each.words);
    for (const auto describe : {digitsInWords, countInWords, digitsInAllInWords, numberInWords, filesInWords})
        if (QString words = describe(pattern); !words.isEmpty())
            return words;
    return "Текст не соответствует формату поля.";
}

} // namespace kivo
