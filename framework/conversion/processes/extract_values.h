#pragma once

#include "framework/core/xml.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <string_view>

namespace kivo::conversion::territory {

/// The element's name after its prefix, when it is lower-case ASCII, as files write their names; else empty, with
/// a null data.
std::string_view plainLocalName(XmlNode node);

/// The two names are one in any letter case.
bool sameName(const QString& name, const QString& other);
bool anyOf(const QString& name, const QStringList& names);

/// The element's name after its prefix is `name`, a lower-case ASCII one, in any letter case.
bool localNameIs(XmlNode node, const char* name);

std::optional<double> number(const QString& text);

/// The last piece of a cadastral number, as StrToList(number, ":", true) would give it; none for a blank number.
std::optional<QString> lastNumberPiece(const QString& number);

/// The number that an element holds, as `number` reads its text.
std::optional<double> numberOf(XmlNode element);

/// The number of the first child of either name.
std::optional<double> eitherNumber(XmlNode node, const char* name, const char* other);

} // namespace kivo::conversion::territory
