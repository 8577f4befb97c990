#pragma once

#include "importer/engine/element.h"
#include "importer/engine/import_engine.h"

namespace kivo::extract {

/// The extent of all geometry that the options import, with a margin of about 5 %; nothing when there is none.
std::optional<TProjectionBounds> TestCS(const Element& root, const ImportOptions& options);

} // namespace kivo::extract
