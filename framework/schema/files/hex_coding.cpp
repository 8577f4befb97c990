#include "framework/schema/files/hex_coding.h"

#include "framework/core/errors.h"

namespace kivo::schema {
namespace {

constexpr int lineWidth = 60; // a line feed stands at every 60th place of the growing text

int digitValue(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

} // namespace

QByteArray StreamToHex(const QByteArray& bytes) {
    static constexpr char digits[] = "0123456789ABCDEF";
    const qsizetype length = bytes.size() * 2;
    QByteArray text(length + length / lineWidth, Qt::Uninitialized);
    char* out = text.data();
    qsizetype breaks = length / lineWidth;
    qsizetype column = 0;
    for (const char byte : bytes) {
        for (const int digit : {(static_cast<unsigned char>(byte) >> 4), byte & 0x0F}) {
            if (column == lineWidth - 1 && breaks > 0) {
                *out++ = '\n';
                --breaks;
                column = 0;
            }
            *out++ = digits[digit];
            ++column;
        }
    }
    return text;
}

QByteArray HexToStream(const QByteArray& text) {
    QByteArray bytes;
    bytes.reserve(text.size() / 2);
    int high = -1;
    for (const char c : text) {
        if (c == '\n' || c == '\r' || c == ' ' || c == '\t')
            continue;
        const int value = digitValue(c);
        if (value < 0)
            throw EgxException(QString("Недопустимый символ \"%1\" в шестнадцатеричных данных").arg(QChar(c)));
        if (high < 0) {
            high = value;
        } else {
            bytes.append(static_cast<char>(high << 4 | value));
            high = -1;
        }
    }
    if (high >= 0)
        throw EgxException("Нечётное число цифр в шестнадцатеричных данных");
    return bytes;
}

} // namespace kivo::schema
