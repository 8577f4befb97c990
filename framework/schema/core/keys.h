#pragma once

#include "framework/core/variant.h"

/// Object keys: how they compare, when they count as null or temporary, and the new ones.
namespace kivo::schema {

/// The key that new objects start with.
inline Variant jzKeyNull() {
    return Variant::null();
}

/// Null, Empty or the missing-parameter marker; not 0 nor the empty text.
bool jzKeyIsNull(const Variant& key);
/// Keys of the same type equal by value; so do integers and doubles among themselves (3 equals 3.0), texts exactly
/// and letter case included, and two Nulls or two Empties. A 64-bit key only equals a 64-bit key, a Boolean only a
/// Boolean, a text never a number.
bool jzKeyEqual(const Variant& a, const Variant& b);
bool VarTypeIsStr(VarType type);
/// Whether keys of these two types may be compared by value.
bool CompareVarType(VarType a, VarType b);
/// Whether the key is not the text of a 32-bit integer: GUID texts, Null, fractions and 64-bit numbers are.
bool jzKeyIsTemporary(const Variant& key);
/// A new GUID in braces and upper case, the form of temporary keys.
QString jzGetNewTempID();
/// The 32 hexadecimal digits of a GUID key's bytes in memory order, as generated SQL takes them; false (and an
/// empty `hex`) for an integer text or anything that is no GUID.
bool jzTryGUIDStringToHexString(const QString& key, QString& hex);

/// What identifies a key for look-ups by ID: every number as its integer, texts as they are. Two keys that GetItemByID
/// finds equal give the same; Null, Empty and the missing marker give the empty one. Numbers take no allocation.
struct KeyLookup {
    char kind = 0;
    qint64 number = 0;
    QString text;
    bool operator==(const KeyLookup&) const = default;
};
KeyLookup keyLookup(const Variant& key);
/// The same as one text.
QString keyLookupText(const Variant& key);

} // namespace kivo::schema
