#pragma once

#include "framework/core/xml.h"

#include <QByteArray>

/// Schema files declare the code page 1251, as older files and their readers expect.
namespace kivo::schema {

/// The document in CP1251 with its declaration; a character that CP1251 lacks becomes a character reference, so
/// nothing is lost to "?". Markup of our own is ASCII, so only attribute values and texts can hold such characters.
QByteArray cp1251Document(const XmlDocument& document);

} // namespace kivo::schema
