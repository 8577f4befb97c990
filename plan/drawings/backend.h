#pragma once

#include "plan/drawings/drawing.h"

#include <vector>

namespace kivo {

class TMI_Report;

/// What the editor lends to the drawings; it outlives a print.
struct DrawingHost {
    /// Shows the latest script on the form's page of messages; may be empty.
    std::function<void(const QString& script)> showScript;
    bool isExternal = true;               ///< MapInfo drawings go to the instance that the document itself uses
    std::shared_ptr<TMI_Report> miReport; ///< the other instance, once a print has started it

    /// Shows the lines and runs them in the host's interpreter.
    void runScript(const QStringList& lines) const;
};

struct DrawingResult {
    int scale = -1;      ///< the denominator; 0 when no standard scale fits
    int fWinId = 0;      ///< the MapInfo window; 1 in the other systems
    QString fScreenName; ///< the saved picture; empty when the drawing failed or the user declined it
};

/// A map window that may hold a drawing.
struct DrawingWindow {
    int id = 0; ///< whatever the backend finds it by
    QString title;
};

/// The drawings of one print in one GIS. It lives until the next print, so it may remember its windows and layers.
/// An error of the GIS is raised; a failure that the backend has told the user about gives an empty result.
class DrawingBackend {
public:
    DrawingBackend(TObjPrint& print, DrawingHost& host) : print(print), host(host) {}
    virtual ~DrawingBackend() = default;

    /// Before the first window of a non-empty "Windows" element; false draws nothing.
    virtual bool begin() { return true; }
    /// After the last one, however the walk ended, also when begin() gave false.
    virtual void finish() {}

    /// Saves the drawing at drawingPicturePath(), which does not exist at the call, and writes its side file.
    virtual DrawingResult draw(const Drawing& drawing) = 0;
    /// Likewise; unless overridden, tells the user that this GIS has no such scheme.
    virtual DrawingResult drawServitude(const Drawing& drawing);

    /// The windows to save again after editing. Those without a side file are then passed over.
    virtual std::vector<DrawingWindow> windows() = 0;
    /// Saves the window at drawingPicturePath(), in the size of its side file. False after telling of a failure.
    virtual bool saveAgain(const DrawingWindow& window, DrawingSize size) = 0;
    /// Typographic points in one unit of the side file.
    virtual double pointsPerUnit() const { return 1; }
    /// Whether the user confirms each picture before it is replaced in the document.
    virtual bool asksBeforeReplacing() const { return false; }

protected:
    /// Only the picture is replaced, so the user has to know when the scale printed beside it stops being true.
    void warnOfNewScale(const QString& title, int scale, int printedScale);

    TObjPrint& print;
    DrawingHost& host;
};

/// Null when there is no GIS.
std::unique_ptr<DrawingBackend> makeDrawingBackend(TGisType gis, TObjPrint& print, DrawingHost& host);

} // namespace kivo
