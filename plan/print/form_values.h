#pragma once

#include "plan/print/context.h"

#include <QString>

// Reading the form for print: the small rules that bookmarks and all table styles share.

namespace kivo {

class TVirtualGridXML;

/// The name of a classifier value "code=name"; the whole text without "=".
QString ClassifierValueText(const QString& value);

/// Eleven digits as "123-456-789 01"; an empty value stays empty.
QString snilsText(const QString& value);
/// The name of month 1 to 12 as it stands after a day; empty for another number.
QString genitiveMonth(int month);
/// The date with which the text begins; empty when there is none.
QString dateText(const QString& text);
/// Rounded to exactly four decimals; zero gives an empty text.
QString FormatFourDecimals(double value);
/// An area formula for a cell set in the Symbol font.
QString symbolFontFormula(QString formula);

/// The shown text of the text field or drop-down list at a path; empty for another kind of control or for none.
QString comboText(const Document& form, const QString& path);
/// The table of the plain table section at a path, or null.
const Table* gridAt(const Document& form, const QString& path);
/// The parcels of the graphics field at a path, or null.
const PlanGeometry* geometryAt(const Document& form, const QString& path);

/// The rows of a nested table: cells joined by blanks, classifiers by their names, empty rows left out.
QStringList nestedLines(const Document& form, const QString& text, const TGridRecord& column);
/// A table section as one text: "%%%" between rows, blanks between cells, nested tables expanded.
QString GridTextByPath(const Document& form, const QString& path);
/// The same for the element's "XSDPath".
QString GridTextByNode(const Document& form, XmlNode element);

/// Whether the source passes the "FilterNodes" of a "Bookmark" element.
bool TestFilterNodes(const Document& form, XmlNode bookmark, const QString& source);
/// The value of a "Bookmark" element by its "Source", "AlterSource1" to "AlterSource10" and "Function".
QString GetBookmarkValue(const TObjPrint& print, XmlNode bookmark);

} // namespace kivo
