// Section breaks and page geometry; private to the DOCX model.
#pragma once

#include "platform/office/docx/store.h"

#include <QSizeF>

namespace kivo::docx {

/// The "w:sectPr" of every section, in order.
Nodes sectionProperties(const Store& store);
/// Those of the section that holds a node.
Node sectionOf(Node node);
/// The page less its margins, in points.
QSizeF textAreaOf(Node section);
/// To be called before a block is deleted: if it is a section break, the next section keeps the headers and footers
/// that it inherited from this one.
void handOverHeaders(Node block);

} // namespace kivo::docx
