#pragma once

#include "framework/core/process.h"

#include <QStringList>

#include <optional>

/// What only a real word processor can do, because it needs the page layout. LibreOffice runs in profiles of our own:
/// the user's settings are never touched, and it does not matter whether the user has it open.
/// Failures, the time limit among them, raise EgxCommonException.
namespace kivo::office {

/// How long LibreOffice may work on a document before it counts as hung: five minutes, and a minute more for each
/// 100 KB of it. It lays out some 100 KB in 6 s (200 parcels of a boundary plan are 750 KB, 370 pages and 47 s), so
/// that only a fixed limit would fail the largest plans.
int timeLimitFor(const QString& document);

/// The path of "soffice"; empty when it is not installed.
QString findOffice();

/// An older PDF survives any failure.
void exportPdf(const QString& document, const QString& pdf, std::optional<int> timeLimitMs = {});
/// Brings the tables of contents of a DOCX file up to date.
void refreshIndexes(const QString& document, std::optional<int> timeLimitMs = {});

/// Converts a workbook with Calc, whatever its format: `filter` is what "--convert-to" takes ("xlsx", or a CSV
/// filter with its options, whose sheet number -1 writes every sheet to a file of its own). Formulas are computed
/// anew on loading instead of showing the results stored in the file. Gives the files written into `outputFolder`,
/// named "book" and the extension (for every sheet: "book-" and the sheet's name), in the order of their names.
QStringList convertWorkbook(const QString& workbook, const QString& filter, const QString& outputFolder,
                            std::optional<int> timeLimitMs = {});

/// In a locale that is not UTF-8, LibreOffice and OpenOffice cannot name a profile or a file with Russian letters in
/// its path, and wait for ever without a window; so they are started in UTF-8.
void keepNamesReadable(ProcessOptions& options);

/// The switch that starts LibreOffice in a profile where the macros of documents in this folder, and no others, run.
QString profileTrusting(const QString& folder);

} // namespace kivo::office
