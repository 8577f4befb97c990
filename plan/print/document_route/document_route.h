#pragma once

#include "plan/print/context.h"

namespace kivo {

/// Prints a document item by filling its template here, saves it in the work folder and shows it.
void ExecuteStyleNew(TObjPrint& print, XmlNode item);
/// Fills `print.word()`.
void BuildWordDocument(TObjPrint& print, XmlNode item);

/// Where the document route writes the file of the item with this caption for the quarter (empty for all).
QString printedFilePath(const QString& workFolder, const QString& caption, const QString& quarter,
                        const QString& extension);
/// The user may have edited the file of an earlier print, so that one is kept as "<name>.bak", or as "<name>.bak1",
/// "<name>.bak2", ... where earlier copies are kept already.
void saveKeepingPrevious(const docx::Document& document, const QString& path);
/// Likewise for the PDF made from a document: the replaced one is kept as "<name>.pdf.bak".
void exportPdfKeepingPrevious(const QString& docx, const QString& pdf);
/// Removes the pictures that the run has placed into its document.
void removeTemporaryFiles(TObjPrint& print);

/// Repeats the blocks of tables that the item's "Expand" names, once for each record, and bookmarks the copies.
void ExpandTables(TObjPrint& print, XmlNode item);
/// The item's "Collapse": dashes in empty cells, tables joined, marked sections deleted.
void CollapseTables(TObjPrint& print, XmlNode item);
/// Puts "-" into every blank cell.
void dashEmptyCells(const docx::Table& table);

/// Writes "Таблица №" and the running number at the bookmarks "Тн_1", "Тн_2", ... and counts them in `tabNumber`.
void numberTables(TObjPrint& print);
/// Draws the stamp of the signing certificate and sets `print.stampPath`, which stays empty without a certificate.
void MakeSignatureStamp(TObjPrint& print);

} // namespace kivo
