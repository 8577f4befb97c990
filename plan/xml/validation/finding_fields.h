#pragma once

#include <QString>

namespace kivo {

class Document;

/// A finding of the schema check ("Строка 5, /MP/Package/NewParcel[2]/Area: …") with the page and the caption of the
/// form's field that holds the element put before its path; a finding that no field holds stays as it is.
QString namedFinding(const Document& document, const QString& finding);

} // namespace kivo
