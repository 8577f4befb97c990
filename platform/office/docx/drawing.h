// Pictures and shapes as DrawingML; private to the DOCX model.
#pragma once

#include "platform/office/docx/document.h"
#include "platform/office/docx/store.h"

namespace kivo::docx {

/// Gives the new "w:drawing".
Node insertPicture(Store& store, Caret caret, const QString& file);
std::vector<Picture> picturesBelow(Store* store, Node node);
/// The shape's place is measured from the top left corner of the paragraph.
void anchorShape(Node paragraph, const Shape& shape);

} // namespace kivo::docx
