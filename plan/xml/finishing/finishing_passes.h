#pragma once

#include "framework/core/xml.h"

// What is done to a written document before it is saved.

namespace kivo {

class Document;

/// Every pass that the kind of `document` calls for. `projectNamespace` matters in forest development projects only.
void finishDocument(const Document& document, XmlNode root, const QString& projectNamespace);

/// The accompanying document only loses its empty elements.
void finishSecondDocument(const Document& document, XmlNode root);

} // namespace kivo
