#pragma once

#include "plan/drawings/backend.h"

/// The drawings of a printed document: made in the GIS, placed, and saved again after editing (docs/drawings.md).
namespace kivo {

/// What the drawings keep from a print to its redraw.
struct DrawingState {
    struct PlacedPicture {
        QString Caption;
        QString Bookmark;
    };

    std::shared_ptr<DrawingHost> host;
    std::unique_ptr<DrawingBackend> backend; ///< null when there is no GIS
    int fWinCntr = 0;                        ///< the drawings asked for so far
    std::vector<PlacedPicture> arNames;
};

/// Gives the print engine its drawings.
void addDrawings(PrintExtensions& extensions, std::shared_ptr<DrawingHost> host);

/// Makes each drawing of a "Windows" element and hands it on as the print's route asks. `print.drawings` must be set.
void MakeGraphicWindows(TObjPrint& print, XmlNode windows);
/// Saves the open drawing windows again and brings the printed document up to date. `print.drawings` must be set.
void RedrawReport(TObjPrint& print);

// The legends of "PrintLegends.xml", described in docs/drawings.md.

/// The "Window" of the print's legend scheme with this code; null when there is none.
XmlNode GetLegendStyle(const TObjPrint& print, int code);
/// The MapBasic colour that the legend gives to a search text such as "FontNew".
int GetLegendColor(XmlNode legend, const QString& search, int fallback);
/// Fills the tables at the legend's bookmarks that the document has: a row for each shown item.
void DrawLegend(TObjPrint& print, XmlNode legend);

/// Places the user's own pictures of a technical plan's contours. The window's "Source" is a table of scales and files;
/// its "Bookmark" lies in a frame table of the last section, which is repeated in a new section for each further row.
/// A page on which the picture does not fit becomes A3.
void InsertPicture(TObjPrint& print, XmlNode window);

} // namespace kivo
