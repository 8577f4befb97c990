#pragma once

#include "framework/schema/core/object.h"

#include <QString>

#include <optional>
#include <vector>

/// What the XML provider's file and its section handlers share.
namespace kivo::schema::detail {

/// The colour constants of older files, by name, and numbers in decimal or "$" hexadecimal.
std::optional<int> colourOfText(const QString& text);
/// A text that is the integer it reads as, written back the same: "007" stays text.
std::optional<int> exactInteger(const QString& text);
/// A key as files hold it: an integer when its text is one, else the text.
Variant keyOfText(const QString& text);
/// An object as messages name it: its class, ID and base name.
QString describe(const TjzObject& object);
/// The classes of the handlers that read and write the file's sections, in the order they are registered.
std::vector<const ClassDescriptor*> xmlSectionHandlers();

} // namespace kivo::schema::detail
