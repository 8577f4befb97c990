#include "framework/schema/core/keys.h"

#include "framework/core/errors.h"
#include "framework/core/numbers.h"
#include "framework/core/text.h"

#include <QUuid>

namespace kivo::schema {
namespace {

/// The numeric family whose members compare by value: in this Variant the small integers are all Integer.
bool numericFamily(VarType type) {
    return type == VarType::Integer || type == VarType::Double;
}

QString keyText(const Variant& key) {
    if (key.isNothing())
        return {};
    try {
        return V2S(key);
    } catch (const EgxException&) {
        return {};
    }
}

} // namespace

bool jzKeyIsNull(const Variant& key) {
    return key.isNothing();
}

bool VarTypeIsStr(VarType type) {
    return type == VarType::Text;
}

bool CompareVarType(VarType a, VarType b) {
    return a == b || (numericFamily(a) && numericFamily(b)) || (VarTypeIsStr(a) && VarTypeIsStr(b));
}

bool jzKeyEqual(const Variant& a, const Variant& b) {
    if (!CompareVarType(a.type(), b.type()))
        return false;
    if (a.type() == b.type())
        return a == b;
    return V2D(a) == V2D(b);
}

bool jzKeyIsTemporary(const Variant& key) {
    return !TryStrToInt(keyText(key)).has_value();
}

QString jzGetNewTempID() {
    return QUuid::createUuid().toString(QUuid::WithBraces).toUpper();
}

bool jzTryGUIDStringToHexString(const QString& key, QString& hex) {
    hex.clear();
    if (TryStrToInt(key).has_value() || key.size() != 38 || !key.startsWith('{') || !key.endsWith('}'))
        return false;
    const QUuid guid(key);
    if (guid.isNull() && key != "{00000000-0000-0000-0000-000000000000}")
        return false;
    QByteArray bytes(16, '\0');
    for (int i = 0; i < 4; ++i)
        bytes[i] = char((guid.data1 >> (8 * i)) & 0xFF);
    for (int i = 0; i < 2; ++i) {
        bytes[4 + i] = char((guid.data2 >> (8 * i)) & 0xFF);
        bytes[6 + i] = char((guid.data3 >> (8 * i)) & 0xFF);
    }
    for (int i = 0; i < 8; ++i)
        bytes[8 + i] = char(guid.data4[i]);
    hex = QString::fromLatin1(bytes.toHex().toUpper());
    return true;
}

KeyLookup keyLookup(const Variant& key) {
    switch (key.type()) {
    case VarType::Integer:
    case VarType::Int64:
    case VarType::Double:
    case VarType::Currency:
        try {
            return {'n', V2I64(key), {}};
        } catch (const EgxException&) {
            return {'d', 0, keyText(key)};
        }
    case VarType::Text:
        return {'t', 0, *key.get<QString>()};
    case VarType::Boolean:
        return {'b', *key.get<bool>() ? 1 : 0, {}};
    case VarType::Empty:
    case VarType::Null:
    case VarType::Missing:
        return {};
    default:
        return {'o', 0, keyText(key)};
    }
}

QString keyLookupText(const Variant& key) {
    const KeyLookup lookup = keyLookup(key);
    if (!lookup.kind)
        return {};
    return QChar(lookup.kind) + (lookup.text.isNull() ? QString::number(lookup.number) : lookup.text);
}

} // namespace kivo::schema
