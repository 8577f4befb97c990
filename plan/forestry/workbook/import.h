// Tables of forestry documents filled from the sheets of a workbook laid out like the template, whatever spreadsheet
// program wrote it.
#pragma once

#include "platform/office/xlsx/workbook.h"

#include <QString>

#include <span>

namespace kivo {
class Document;
class TStorage;
class Ui;
} // namespace kivo

namespace kivo::forest {

class ImportSession;

/// Reads the book, told by its content and not by its extension: an XLSX file directly; an ODS, a flat ODS or an
/// XLS file after LibreOffice converted it to XLSX in a folder of its own. Anything else, and a damaged or encrypted
/// book, raises EgxCommonException with a Russian message that names the file.
xlsx::Workbook openImportBook(const QString& path);

/// "Шаблоны/LDLoader.xlsx" of the kind's schema folder.
QString workbookTemplatePath(const TStorage& description);
/// The template from its text: "[sheet]" starts a sheet, "row column text" fills a cell, "#" starts a comment.
xlsx::Workbook templateFromText(const QString& text);

/// The differences of the sheet's header from the template's sheet of that name, as the message to show; empty when
/// the sheet may be imported, also when the template lacks the sheet or its name has no header check.
QString CompareWithTemplate(const xlsx::Sheet& data, const xlsx::Workbook& pattern, const QString& sheetName);

struct LastRow {
    int row = 0;
    QString message; ///< what the user is told when trailing rows are empty
};
/// The last row to read: `lastRow` when one of `columns` holds a value there, else the last row above it that does,
/// with a message naming the empty rows; `lastRow` without a message when none does.
LastRow CheckEmptyRows(const xlsx::Sheet& sheet, const QString& sheetName, int lastRow, std::span<const int> columns);

/// Imports sheet `number` (from 1) of the book into the document's table of that sheet. The rows are read whole
/// before the table is replaced; a sheet that is refused (an unknown name, a header unlike the template's) leaves the
/// document as it was, after a message in `ui`. Cells that are no numbers or no classifier's values are listed in
/// the session. The subject of the document restricts the classifiers while the sheet is read.
void ImportExcelWorkbook(ImportSession& session, Document& document, const xlsx::Workbook& book, int number,
                         const xlsx::Workbook& pattern, Ui& ui);

/// The subject by which a document's classifier look-ups are filtered: the id of its subject field, one leading "0"
/// dropped; empty without one.
QString subjectFilterOf(const Document& document);

} // namespace kivo::forest
