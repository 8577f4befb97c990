#pragma once

#include "plan/print/context.h"

// The table styles of a print description. Each takes its "Table" element. "Write" serves the file route, "Fill" the
// document route.

namespace kivo {

/// Rows from a file that ships with the kind, chosen by a field of the form, into a hand-off file of their own.
void WriteTextFileTable(TObjPrint& print, XmlNode table);

/// Rows of a table section or of a chosen alternative, or one row of single fields.
void WriteQFTTableFile(TObjPrint& print, XmlNode table);
void FillQFTTable(TObjPrint& print, XmlNode table);

/// The points or boundary parts of the parcels.
void WriteSpatialTableFile(TObjPrint& print, XmlNode table);
void FillSpatialTable(TObjPrint& print, XmlNode table);

/// The records of a record list: as rows, or as values put beside the captions of a table.
void FillVirtualGridTable(TObjPrint& print, XmlNode table);

/// Calls `visit` with each cell whose text holds `search`, and with the cell to its right if there is one.
void forEachCellWith(const docx::Table& table, const QString& search,
                     const std::function<void(docx::Cell&, std::optional<docx::Cell>)>& visit);
/// The two one-row forms: type 2 adds the text as a new paragraph of each found cell, type 3 writes it to its right.
void writeAtSearchText(const docx::Table& table, const QString& search, const QString& text, int type);

} // namespace kivo
