#pragma once

#include "plan/drawings/script_backend.h"

namespace kivo {

/// Makes each drawing in a map view of a host with the axipy interface, on TAB tables in the work folder.
class DadezuBackend : public ScriptBackend {
public:
    using ScriptBackend::ScriptBackend;

    DrawingResult draw(const Drawing& drawing) override;
    std::vector<DrawingWindow> windows() override;
    bool saveAgain(const DrawingWindow& window, DrawingSize size) override;

private:
    bool hasTables_ = false;
};

} // namespace kivo
