#pragma once

#include "framework/schema/core/schema.h"

/// Small rules that the collection's files share.
namespace kivo::schema::detail {

inline bool loadingState(const TjzCustomSchema* schema) {
    return schema && schema->State() == TjzSchemaState::ssLoading;
}

inline bool allowApplicationModify(const TjzCustomSchema* schema) {
    return !schema || schema->AllowApplicationModify();
}

/// A base name as the indexes file it: in upper case. Names are nearly always ASCII, which is turned here without the
/// tables of the full conversion; any other goes through UCase, as before.
inline QString nameKey(const QString& name) {
    const QChar* from = name.constData();
    const int size = name.size();
    for (int i = 0; i < size; ++i)
        if (from[i].unicode() >= 0x80)
            return UCase(name);
    QString key(size, Qt::Uninitialized);
    QChar* to = key.data();
    for (int i = 0; i < size; ++i) {
        const char16_t c = from[i].unicode();
        to[i] = QChar(c >= u'a' && c <= u'z' ? char16_t(c - (u'a' - u'A')) : c);
    }
    return key;
}

/// The hash of a base name's index key, nameKey's text, made without that text for an ASCII name. A name that ends
/// in a number, as the names that a collection hands out do ("Table1", "Table2" ...), keeps the number's last four
/// bits as the hash's own, and the rest of the name, the count of its digits and the number's upper bits go into the
/// bits above: ahead of NumberedHome, names of one stem that follow one another lie side by side in the index.
inline std::uint64_t nameHash(const QString& name) {
    const auto hashOf = [](const QChar* from, int size, bool upper) {
        int stem = size;
        while (stem > 0 && from[stem - 1].unicode() >= u'0' && from[stem - 1].unicode() <= u'9')
            --stem;
        std::uint64_t number = 0;
        for (int i = stem; i < size; ++i)
            number = number * 10 + (from[i].unicode() - u'0');
        std::uint64_t hash = 0xCBF29CE484222325ull;
        for (int i = 0; i < stem; ++i) {
            const char16_t c = from[i].unicode();
            hash = (hash ^ (upper && c >= u'a' && c <= u'z' ? char16_t(c - (u'a' - u'A')) : c)) * 0x100000001B3ull;
        }
        hash = (hash ^ std::uint64_t(size - stem)) * 0x100000001B3ull;
        hash = (hash ^ (number >> NumberedHome::runBits)) * 0x100000001B3ull;
        return hash << NumberedHome::runBits | (number & NumberedHome::runMask);
    };
    const QChar* from = name.constData();
    const int size = name.size();
    for (int i = 0; i < size; ++i)
        if (from[i].unicode() >= 0x80) {
            const QString key = UCase(name);
            return hashOf(key.constData(), key.size(), false);
        }
    return hashOf(from, size, true);
}

/// Whether two base names have one index key, told without making either key for ASCII names.
inline bool sameNameKey(const QString& a, const QString& b) {
    const int size = a.size();
    if (size != b.size())
        return nameKey(a) == nameKey(b);
    const QChar* left = a.constData();
    const QChar* right = b.constData();
    const auto upper = [](char16_t c) { return c >= u'a' && c <= u'z' ? char16_t(c - (u'a' - u'A')) : c; };
    for (int i = 0; i < size; ++i) {
        const char16_t l = left[i].unicode();
        const char16_t r = right[i].unicode();
        if (l >= 0x80 || r >= 0x80)
            return nameKey(a) == nameKey(b);
        if (upper(l) != upper(r))
            return false;
    }
    return true;
}

/// The hash under which the key indexes file a key: equal look-ups give equal hashes, and the kinds of look-up lie
/// apart in the top byte. A number is its own hash, so that keys that follow one another lie side by side; a text's
/// hash is spread over all the bits, as the table takes its slot from the low ones.
inline std::uint64_t keyHash(const KeyLookup& key) {
    const std::uint64_t value =
        key.text.isEmpty() ? std::uint64_t(key.number) : std::uint64_t(qHash(key.text)) * 0x9E3779B97F4A7C15ull;
    return value ^ std::uint64_t(static_cast<unsigned char>(key.kind)) << 56;
}

inline std::uint64_t keyHash(const Variant& key) {
    return keyHash(keyLookup(key));
}

template <typename List>
void eraseFrom(List& objects, const TjzObject* object) {
    objects.erase(object);
}

} // namespace kivo::schema::detail
