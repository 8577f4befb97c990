#pragma once

#include "plan/drawings/backend.h"

// The print route "stylePaint": the scheme of a forest declaration and the outline of a cutting area, whose page the
// GIS lays out itself from the values of "Data.txt" and the tables "Лесосеки", "Точки" and "Привязки".

namespace kivo {

/// Writes "Data.txt" for each "Bookmarks" of the item's definitions and draws each "Window" in the GIS. A GIS that
/// draws no such scheme is named to the user.
void ExecuteStylePaint(TObjPrint& print, XmlNode item, DrawingHost& host);

/// The lines of "Data.txt": how many values follow, then "MarkName,value" for each "Bookmark".
QStringList schemeDataLines(const TObjPrint& print, XmlNode bookmarks);

/// The cutting areas and their points and binding lines, from the parcels of the graphics or else from the coordinate
/// table, in metres; with the MapInfo clause of their plane.
struct SchemeGeometry {
    PlanGeometry areas;
    PlanGeometry bindings;
    QString clause;
    bool fromParcels = false;
};
/// Why the scheme or outline of this menu item cannot be drawn, told before the print asks anything; empty when it can
/// be, and for any other item.
QString schemeRefusal(const TObjPrint& print, const QString& menuCaption);
/// Nothing, after telling the user, when neither source holds anything.
std::optional<SchemeGeometry> schemeGeometry(TObjPrint& print);

} // namespace kivo
