#pragma once

#include "plan/print/context.h"

// The hand-off files that tell template macros and GIS programs about the document; see docs/print-description.md.

namespace kivo {

/// Finds the work folder and writes the files that `formName` calls for. A failure is told to the user and sets
/// `fWasError`. False when there is no work folder, so that nothing can be printed.
bool WriteWorkPathFiles(TObjPrint& print);

/// "BoundType.ini" and "Data236.txt": a zone or a boundary with its points.
void WriteMapPlanSchemeData(TObjPrint& print);

/// From the last colon that does not begin ":ЗУ": ":78:ЗУ1" of "12:34:56:78:ЗУ1".
QString ShortCadastralNumber(const QString& number);

} // namespace kivo
