#pragma once

#include "importer/engine/feedback.h"

namespace kivo::extract {

/// The extent of all geometry that the options import, with a margin of about 5 %; nothing when there is none. Shows
/// what it checks, so that a long walk can be followed and cancelled.
std::optional<TProjectionBounds> TestCS(const Element& root, const ImportOptions& options, Feedback& feedback);

} // namespace kivo::extract
