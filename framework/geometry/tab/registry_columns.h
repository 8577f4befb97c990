#pragma once

// The columns of the registry's tables that the importer writes and the editor reads back from the map: both sides
// name them here, so that a renamed column cannot part them.

namespace kivo::registry_columns {

/// A parcel's, quarter's or building's cadastral number; the editor links a map object to the form by it.
inline constexpr char cadastralNumber[] = "КадастровыйНомер";

} // namespace kivo::registry_columns
