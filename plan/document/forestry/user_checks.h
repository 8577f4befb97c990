#pragma once

#include <QString>

// Each is true when something is missing or wrong in the ticked section at `xsdPath`. `messages` then has a line feed
// before each message; otherwise it is empty.

namespace kivo {

class Document;

/// The representatives of the forest user.
bool CheckForestUserAgent(const Document& document, const QString& xsdPath, QString& messages);
/// The organisation that developed the project.
bool CheckForestUserPartner(const Document& document, const QString& xsdPath, QString& messages);

} // namespace kivo
