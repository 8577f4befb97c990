#pragma once

#include "framework/core/xml.h"

namespace kivo {

class Document;
class TVirtualGridXML;

/// Puts an element `name` for the forestry that a subforestry belongs to before the subforestry's element.
void insertForestryOf(const Document& document, XmlNode subforestry, const QString& name);

/// The cells of a forest location for printing, its parts named: "участковое лесничество: Северное кв.5, выд.7".
QString forestLocationText(const TVirtualGridXML& cells, int columnCount = 0);

} // namespace kivo
