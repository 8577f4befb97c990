#pragma once

#include "framework/core/xml.h"
#include "plan/forestry/xml_import/xml_import.h"

// The texts and pictures that a document places before and after its tables: from a section's own "content" block,
// or from the document structure, whose rows name the tables they go with.

namespace kivo {
class Document;
class TComplexControl;
} // namespace kivo

namespace kivo::forest {

/// The content of one section replaces what the section had before and after its table. A picture under "files"
/// is taken from the work folder's "files", whatever folder the file named.
void ReadSectionContent(ImportContext& context, Document& document, TComplexControl& section, XmlNode content);

/// Each row of the document structure gives its content to every table whose path holds the row's table name and
/// whose section is the row's id; a picture's name is taken below the work folder.
void ReadDocumentStructure(ImportContext& context, Document& document, XmlNode documentStructure);

/// A block of text and picture rows (an introduction, comments) fills the grid section that keeps it, anew: the kind,
/// the text, the picture's file below the work folder. Returns whether it held a row.
bool ReadTextRows(ImportContext& context, Document& document, TComplexControl& section, XmlNode block);

} // namespace kivo::forest
