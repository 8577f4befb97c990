#pragma once

#include <QString>

#include <optional>

namespace kivo {

class Ui;

/// Lets the user edit an address value; nothing when the user cancels, an empty text when every field was emptied.
/// The new style takes any type and adds the planning element and the note; the short one ends with the locality.
std::optional<QString> EditAddress(Ui& ui, const QString& schemaFolder, const QString& text, bool newStyle,
                                   bool shortStyle);

} // namespace kivo
