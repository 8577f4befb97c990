#pragma once

#include "plan/document/autofill/rule.h"

namespace kivo::autofill {

/// A rule whose source is "NoGrid": fills one row, the rows already there, or fields.
void fillWithoutSource(Document& document, const Rule& rule);

} // namespace kivo::autofill
