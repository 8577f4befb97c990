#pragma once

#include "framework/core/xml.h"

namespace kivo {

class Document;

/// Puts an element `name` for the forestry that a subforestry belongs to before the subforestry's element.
void insertForestryOf(const Document& document, XmlNode subforestry, const QString& name);

} // namespace kivo
