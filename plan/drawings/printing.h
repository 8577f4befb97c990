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

/// Places the user's own pictures of a technical plan's contours. The window's "Source" is a table of scales and files;
/// its "Bookmark" lies in a frame table of the last section, which is repeated in a new section for each further row.
/// A page on which the picture does not fit becomes A3.
void InsertPicture(TObjPrint& print, XmlNode window);

} // namespace kivo
