// The documents of the templates folder, written from reviewable text when the product is built.
#pragma once

#include <QString>

namespace kivo::docx {
class Document;
}

namespace kivo::forest {

/// A document from lines: "@ <start> <end>: text" is a paragraph between two bookmarks; "@<bookmark> <caption>" a
/// caption before a table whose range the bookmark holds, whose rows follow as lines of cells between "|"; other
/// lines are paragraphs; lines beginning with "#" are comments. Raises on a row outside a table.
docx::Document documentFromText(const QString& text);

} // namespace kivo::forest
