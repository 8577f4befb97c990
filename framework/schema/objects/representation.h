#pragma once

#include "framework/schema/objects/enumerations.h"

namespace kivo::schema {

/// Whether a field of this representation shows a looked-up text instead of its stored key.
bool showsLookup(TjzRepresentation representation);

} // namespace kivo::schema
