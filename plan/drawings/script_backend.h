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

/// Makes each drawing in an editor window of its own inside QGIS, on layers of its own that live in a project of the
/// drawings, apart from the user's.
class QgisBackend : public ScriptBackend {
public:
    using ScriptBackend::ScriptBackend;

    DrawingResult draw(const Drawing& drawing) override;
    DrawingResult drawServitude(const Drawing& drawing) override;
    std::vector<DrawingWindow> windows() override;
    bool saveAgain(const DrawingWindow& window, DrawingSize size) override;
    bool asksBeforeReplacing() const override { return true; }

private:
    /// Takes the layers of earlier drawings away; the user's layers stay.
    void removeOwnLayers();
    bool hasOwnLayers();
    DrawingResult makeWindow(const Drawing& drawing, const QStringList& script);

    bool ownsEditors_ = false;
    bool hasParcelLayers_ = false;
    std::vector<int> made_; ///< the numbers of the drawings that came out
};

/// Makes each drawing in a map view of a host with the axipy interface, on tables that lie in the work folder while the
/// drawings are made.
class DadezuBackend : public ScriptBackend {
public:
    using ScriptBackend::ScriptBackend;

    DrawingResult draw(const Drawing& drawing) override;
    void finish() override;
    std::vector<DrawingWindow> windows() override;
    bool saveAgain(const DrawingWindow& window, DrawingSize size) override;

private:
    bool hasTables_ = false;
    QStringList tables_; ///< the TAB files written since the walk began
};

} // namespace kivo
