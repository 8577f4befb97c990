#pragma once

#include "plan/print/context.h"

/// The legends of "PrintLegends.xml", described in docs/drawings.md.
namespace kivo {

/// The "Window" of the print's legend scheme with this code; null when there is none.
XmlNode GetLegendStyle(const TObjPrint& print, int code);
/// The MapBasic colour that the legend gives to a search text such as "FontNew".
int GetLegendColor(XmlNode legend, const QString& search, int fallback);
/// Fills the tables at the legend's bookmarks that the document has: a row for each shown item.
void DrawLegend(TObjPrint& print, XmlNode legend);

} // namespace kivo
