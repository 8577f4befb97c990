#pragma once

#include "framework/core/xml.h"

#include <QStringList>

namespace kivo {

/// Raises the error of a damaged description, saying which element it is about.
[[noreturn]] void failAt(XmlNode element, const QString& problem);

/// An attribute that the element must have.
QString requiredKeyword(XmlNode element, const char* name);
/// An attribute that must be a whole number when it is there.
int integerKeyword(XmlNode element, const char* name, int fallback = 0);
/// Whether the attribute says "true", in any case.
bool trueKeyword(XmlNode element, const char* name);
/// "true" or "false", as stored files spell them.
QString boolText(bool value);

/// The values of the attributes "Item1", "Item2", ...
QStringList itemAttributes(XmlNode element);

} // namespace kivo
