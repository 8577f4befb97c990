#include "bench/plan/xml/export_stages.h"

#include "bench/support/measure.h"
#include "plan/xml/validation/xsd_validator.h"

#include <cstdio>

namespace kivo::bench {

ExportOptions ExportStages::options() {
    ExportOptions options;
    options.status = [this](const QString&) { stages_.push_back(clock_.nsecsElapsed() / 1e9); };
    return options;
}

ExportResult ExportStages::run(const Document& document, Ui& ui) {
    stages_.clear();
    clock_.start();
    ExportResult result = exportDocument(document, options(), ui);
    stages_.push_back(clock_.nsecsElapsed() / 1e9);
    if (fastest_.empty() || stages_.back() < fastest_.back())
        fastest_ = stages_;
    return result;
}

void ExportStages::print(const QString& schema, const QString& document) const {
    // One document makes three stages: a second one would tell of its own build in between.
    if (fastest_.size() != 3)
        return;
    const double check = seconds([&] { XMLValidator(schema, document); });
    std::printf("  built, written out and checked side by side %.3f s, then the rest of the check, saved and packed "
                "%.3f s (the check alone %.3f s)\n",
                fastest_[1] - fastest_[0], fastest_[2] - fastest_[1], check);
}

} // namespace kivo::bench
