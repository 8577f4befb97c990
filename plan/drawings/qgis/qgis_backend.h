#pragma once

#include "plan/drawings/script_backend.h"

namespace kivo {

/// Makes each drawing in an editor window of its own inside QGIS, on layers of its own in the current project.
class QgisBackend : public ScriptBackend {
public:
    using ScriptBackend::ScriptBackend;

    DrawingResult draw(const Drawing& drawing) override;
    DrawingResult drawServitude(const Drawing& drawing) override;
    std::vector<DrawingWindow> windows() override;
    bool saveAgain(const DrawingWindow& window, DrawingSize size) override;
    bool asksBeforeReplacing() const override { return true; }

private:
    /// Takes the layers of earlier drawings out of the project; the user's layers stay.
    void removeOwnLayers();
    DrawingResult makeWindow(const Drawing& drawing, const QStringList& script);

    bool ownsEditors_ = false;
    bool hasParcelLayers_ = false;
    std::vector<int> made_; ///< the numbers of the drawings that came out
};

} // namespace kivo
