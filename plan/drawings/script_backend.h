#pragma once

#include "plan/drawings/backend.h"

#include <map>

namespace kivo {

/// A GIS that is driven by Python scripts. Pictures are measured in pixels, and a script that saves one leaves its
/// scale in the variable "mapScale".
class ScriptBackend : public DrawingBackend {
public:
    using DrawingBackend::DrawingBackend;

protected:
    /// Runs a drawing's script and writes the side file.
    DrawingResult runDrawing(const Drawing& drawing, const QStringList& script);
    /// Runs a script that saves the drawing of this title again; false after a failure.
    bool runRedrawing(const QString& title, const QStringList& script);
    /// False after showing a failure that the script has put into words for the user.
    bool run(const QStringList& script);

private:
    std::map<QString, int> scales_; ///< as printed, by title
};

} // namespace kivo
