#pragma once

#include "plan/print/context.h"

namespace kivo {

/// Works out the value of a "Bookmark" element, shapes it by its "StyleSource" and writes it into the document.
/// A bookmark that the template lacks is passed over.
void GetStyledBookmarkValue(TObjPrint& print, XmlNode element);

// The styles that fill the table in which their bookmark lies.

/// "stDeclTable": marks or texts in the rows below the bookmark, one row for each "Item".
void fillDeclarationTable(const BookmarkJob& job);
/// "stGovernance": the kind and the name of a public owner, in the seven rows below the bookmark.
void fillGovernanceTable(const BookmarkJob& job);
/// "stTableVertical": each cell of a table section as a row "caption: value".
void fillVerticalTable(const BookmarkJob& job);
/// "stSignature1": the stamp made in this run.
void placeSignatureStamp(const BookmarkJob& job);

} // namespace kivo
