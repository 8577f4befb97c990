#pragma once

#include "plan/drawings/script_backend.h"

namespace kivo {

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
