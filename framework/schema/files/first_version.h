#pragma once

#include "framework/schema/objects/enumerations.h"

#include <QString>

#include <optional>

/// The values that files of the first version hold where the current version names enumeration members.
/// Inputs are compared in lower case of every alphabet.
namespace kivo::schema {

/// "integer" -> "fdInteger" and so on; another text comes back unchanged.
QString OldStrToStrFieldType(const QString& text);
/// "по центру" -> "taCenter", "вправо" -> "taRightJustify", anything else "taLeftJustify"; trimmed.
QString OldStrToAlignment(const QString& text);
/// None for a text that names no value.
std::optional<TjzRelationType> OldStrToRelationType(const QString& text);
std::optional<TjzActionType> OldStrToActionType(const QString& text);
std::optional<TjzRelationRole> OldStrToDeleteRole(const QString& text);
/// "desc" in any letter case -> soDesc; every other text soAsc.
TjzSortOrder StrToSortOrder(const QString& text);
/// The "type" of a first-version index element: "primary", "index", "constraint"; itPrimary for anything else.
TjzIndexType GetTypeIndex(const QString& type);

} // namespace kivo::schema
