#pragma once

#include "dictionary/commands.h"

namespace kivo {

/// "convert EXTRACT... --store FOLDER [--coordsys CLAUSE]": registry extracts into the local store, each quarter
/// replaced whole or not at all.
int convertExtracts(const QStringList& arguments, const CommandOutput& output);

} // namespace kivo
