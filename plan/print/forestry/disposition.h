#pragma once

#include "plan/print/context.h"

namespace kivo {

/// "stTableDisposition": for each object of the line grid at the bookmark's source, its summary and its explication
/// table in front of the bookmark "КонецТр". The bookmark itself gets no text.
void fillDispositionTables(const BookmarkJob& job);

} // namespace kivo
