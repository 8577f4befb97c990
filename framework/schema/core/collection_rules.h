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

template <typename List>
void eraseFrom(List& objects, const TjzObject* object) {
    objects.erase(object);
}

} // namespace kivo::schema::detail
