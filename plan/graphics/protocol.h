#pragma once

#include "plan/parcels/analysis/analysis.h"
#include "platform/office/docx/document.h"

namespace kivo {

/// The protocol of the graphic analysis: a page and a table for each parcel. Checks that passed and have nothing
/// below them are left out.
docx::Document WriteAnalysisReport(const std::vector<AnalysedParcel>& results);

} // namespace kivo
