// WordprocessingML elements and properties; private to the DOCX model.
#pragma once

#include "platform/office/docx/formats.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <pugixml.hpp>
#include <vector>

namespace kivo::docx {

using Node = pugi::xml_node;
using Nodes = std::vector<Node>;

inline bool is(Node node, const char* name) {
    return std::strcmp(node.name(), name) == 0;
}
inline bool isBookmarkEnd(Node node) {
    return is(node, "w:bookmarkStart") || is(node, "w:bookmarkEnd");
}
inline int twips(double points) {
    return int(std::lround(points * 20));
}
inline double points(int twips) {
    return twips / 20.0;
}

/// A length or count from a file, held to the 22 inches of the largest page so that sums cannot overflow.
inline int measureOf(pugi::xml_attribute attribute, int fallback = 0) {
    constexpr int largest = 22 * 1440;
    return std::clamp(attribute.as_int(fallback), -largest, largest);
}

/// Whether the element describes its parent ("w:pPr", "w:tblGrid") instead of being content.
bool isProperties(Node node);
Node ancestor(Node node, const char* name);
/// The children of that name, also those inside content controls.
Nodes childrenNamed(Node parent, const char* name);
/// The outermost descendants of that name.
Nodes descendants(Node parent, const char* name);
Node firstParagraphIn(Node node);
/// `before` may be null for the end of `parent`.
Node insertChild(Node parent, const char* name, Node before);
Node moveChild(Node parent, Node moved, Node before);
Node appendMarkup(Node parent, const QString& xml);

/// The properties element of a paragraph, run, table, row or cell, made when absent.
Node propertiesOf(Node owner);
/// A child of a properties element, made when absent at the place that the schema demands.
Node property(Node properties, const char* name);
void setAttribute(Node node, const char* name, const char* value);
void setAttribute(Node node, const char* name, int value);
QByteArray colorText(unsigned color);

void applyFont(Node runProperties, const Font& font);
/// To every run and paragraph mark below the node.
void applyFontBelow(Node node, const Font& font);
void applyFormat(Node paragraph, const ParagraphFormat& format);
void applyFormatBelow(Node node, const ParagraphFormat& format);
/// "Times New Roman Cyr" is a code page alias that only Windows resolves.
QString portableFontName(QString name);

} // namespace kivo::docx
