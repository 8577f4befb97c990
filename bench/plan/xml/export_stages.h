#pragma once

#include "plan/xml/export.h"

#include <QElapsedTimer>

#include <vector>

namespace kivo::bench {

/// The stages of the fastest of several export runs, as the export tells them on its status bar: the document is
/// built, and finished, written out and checked against its schema as it is, then the check ends while it is saved
/// and packed.
class ExportStages {
public:
    /// Options whose status bar records the stages of the run in progress.
    ExportOptions options();
    /// Runs the export with those options and keeps its stages if it was the fastest so far.
    ExportResult run(const Document& document, Ui& ui);
    /// Prints the fastest run's stages beside the time of checking its document, `document`, against `schema` alone.
    void print(const QString& schema, const QString& document) const;

private:
    QElapsedTimer clock_;
    std::vector<double> stages_;
    std::vector<double> fastest_;
};

} // namespace kivo::bench
