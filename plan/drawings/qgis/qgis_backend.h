#pragma once

#include "plan/drawings/backend.h"

namespace kivo {

/// Makes each drawing in an editor window of its own inside QGIS, on the layers of the current project.
class QgisBackend : public DrawingBackend {
public:
    using DrawingBackend::DrawingBackend;

    DrawingResult draw(const Drawing& drawing) override;
    DrawingResult drawServitude(const Drawing& drawing) override;
    std::vector<DrawingWindow> windows() override;
    bool saveAgain(const DrawingWindow& window, DrawingSize size) override;
    bool asksBeforeReplacing() const override { return true; }

private:
    /// False when the user keeps their unsaved work instead.
    bool clearProject();
    /// False after showing a failure that the script has put into words for the user.
    bool run(const QStringList& script);
    DrawingResult makeWindow(const Drawing& drawing, const QStringList& script);

    bool declined_ = false;
    bool ownsProject_ = false;
    bool hasParcelLayers_ = false;
    std::map<int, int> scales_; ///< of the drawings made, by their numbers
};

} // namespace kivo
