#pragma once

#include <QByteArray>
#include <QtEndian>

/// Little-endian values of a MapInfo table's row files, shared by the writers of its map, attribute and index files.
namespace kivo::tab_files {

constexpr int blockSize = 512;

template <typename T>
void put(QByteArray& bytes, qsizetype at, T value) {
    qToLittleEndian(value, bytes.data() + at);
}

/// Appends little-endian values.
class Appender {
public:
    explicit Appender(QByteArray& bytes) : bytes_(bytes) {}
    Appender& i8(int value) {
        bytes_.append(char(value));
        return *this;
    }
    Appender& i16(int value) { return raw(qToLittleEndian(qint16(value))); }
    Appender& i32(qint32 value) { return raw(qToLittleEndian(value)); }
    Appender& f64(double value) { return raw(qToLittleEndian(value)); }

private:
    template <typename T>
    Appender& raw(T value) {
        bytes_.append(reinterpret_cast<const char*>(&value), sizeof value);
        return *this;
    }
    QByteArray& bytes_;
};

/// Puts little-endian values one after another into memory that has room for them.
class Cursor {
public:
    explicit Cursor(char* at) : at_(at) {}
    Cursor& i8(int value) {
        *at_++ = char(value);
        return *this;
    }
    Cursor& i16(int value) { return raw(qint16(value)); }
    Cursor& i32(qint32 value) { return raw(value); }
    char* at() const { return at_; }

private:
    template <typename T>
    Cursor& raw(T value) {
        qToLittleEndian(value, at_);
        at_ += sizeof value;
        return *this;
    }
    char* at_;
};

template <typename T>
T get(const QByteArray& bytes, qsizetype at) {
    return qFromLittleEndian<T>(bytes.constData() + at);
}

} // namespace kivo::tab_files
