// The workbook that a forestry import reads, whatever spreadsheet program wrote it.
#pragma once

#include "platform/office/xlsx/workbook.h"

#include <QString>

namespace kivo::forest {

/// Reads the book, told by its content and not by its extension: an XLSX file directly; an ODS, a flat ODS or an
/// XLS file after LibreOffice converted it to XLSX in a folder of its own. Anything else, and a damaged or encrypted
/// book, raises EgxCommonException with a Russian message that names the file.
xlsx::Workbook openImportBook(const QString& path);

} // namespace kivo::forest
